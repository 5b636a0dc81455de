#pragma once
// What the full-screen and the rewarded ad share: can-show, the show events,
// destroy. Events are raised on the SDK's thread.

#include <cstdint>
#include <memory>
#include <string>

#include "services/ads/AdError.h"
#include "services/ads/AdEvent.h"
#include "services/ads/AdFormat.h"
#include "services/ads/AdObjectKey.h"

namespace services::ads {

class SdkCore;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdObjectKey, std::shared_ptr<SdkCore> core, uint64_t id, AdFormat format, std::string unitId);
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    uint64_t Id() const { return id_; }
    AdFormat Format() const { return format_; }
    const std::string& UnitId() const { return unitId_; }

    // Loaded, not yet shown, not expired, not destroyed. Asking a destroyed
    // ad is allowed: the answer is false.
    bool CanShow() const;
    bool IsDestroyed() const;

    // Exactly once per ad; a second destroy is reported as misuse.
    void Destroy();

    // The SDK gives a destroyed ad nobody holds any more to the next load:
    // a new id and unit, no handlers, and the room its lists and texts had.
    void Reuse(AdObjectKey, uint64_t id, const std::string& unitId);

    AdEvent<>& Opened() { return opened_; }
    AdEvent<>& Closed() { return closed_; }
    AdEvent<const AdError&>& FailedToShow() { return failedToShow_; }

protected:
    std::shared_ptr<SdkCore> core_;

private:
    uint64_t id_;
    AdFormat format_;
    std::string unitId_;
    AdEvent<> opened_;
    AdEvent<> closed_;
    AdEvent<const AdError&> failedToShow_;
};

}  // namespace services::ads
