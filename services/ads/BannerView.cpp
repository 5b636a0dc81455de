/*
 * A banner handle that holds an id and a share of the SdkCore, and passes loading, destruction and
 * the destroyed check to that core. The shared core stays in memory as long as a view refers to
 * it, even after the AdSdk is gone.
 */
#include "services/ads/BannerView.h"

#include "engine/core/Log.h"
#include "services/ads/AdSdk.h"
#include "services/ads/SdkCore.h"

namespace services::ads {

BannerView::BannerView(AdObjectKey, std::shared_ptr<SdkCore> core, uint64_t id, std::string unitId, AdSize size,
                       AdPosition position)
    : core_(std::move(core)), id_(id), unitId_(std::move(unitId)), size_(size), position_(position) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, const AdSize& size, AdPosition position) {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk) {
        engine::Log::Error("Ads: banner created without an ad SDK running; there is no banner.");
        // Callers have to check for null, since a missing SDK is logged and not thrown.
        return nullptr;
    }
    return Create(*sdk, unitId, size, position);
}

std::shared_ptr<BannerView> BannerView::Create(AdSdk& sdk, const std::string& unitId, const AdSize& size,
                                               AdPosition position) {
    return sdk.Core()->CreateBanner(unitId, size, position);
}

// shared_from_this needs a view that a shared_ptr already owns; otherwise it throws.
void BannerView::Load(const AdRequest& request) { core_->LoadBanner(shared_from_this(), request); }

bool BannerView::IsDestroyed() const { return core_->IsDestroyed(id_); }

void BannerView::Destroy() { core_->Destroy(id_); }

}  // namespace services::ads
