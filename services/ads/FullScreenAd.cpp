/*
 * Answers for a full-screen ad by asking the shared SdkCore under the ad's current id, which
 * changes when the object is reused.
 */
#include "services/ads/FullScreenAd.h"

#include "services/ads/SdkCore.h"

namespace services::ads {

FullScreenAd::FullScreenAd(AdObjectKey, std::shared_ptr<SdkCore> core, uint64_t id, AdFormat format, std::string unitId)
    : core_(std::move(core)), id_(id), format_(format), unitId_(std::move(unitId)) {}

bool FullScreenAd::CanShow() const { return core_->CanShow(id_); }

bool FullScreenAd::IsDestroyed() const { return core_->IsDestroyed(id_); }

// The core and format stay as constructed, so only the id, unit and handlers change.
void FullScreenAd::Reuse(AdObjectKey, uint64_t id, const std::string& unitId) {
    id_ = id;
    unitId_.assign(unitId);
    opened_.Clear();
    closed_.Clear();
    failedToShow_.Clear();
}

void FullScreenAd::Destroy() { core_->Destroy(id_); }

}  // namespace services::ads
