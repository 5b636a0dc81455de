#pragma once
// A banner: created with its unit, size and position, shown by the SDK as
// soon as it has loaded and taken off the screen when destroyed. Its events
// are raised on the SDK's thread.

#include <cstdint>
#include <memory>
#include <string>

#include "services/ads/AdError.h"
#include "services/ads/AdEvent.h"
#include "services/ads/AdObjectKey.h"
#include "services/ads/AdPosition.h"
#include "services/ads/AdRequest.h"
#include "services/ads/AdSize.h"

namespace services::ads {

class AdSdk;
class SdkCore;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(AdObjectKey, std::shared_ptr<SdkCore> core, uint64_t id, std::string unitId, AdSize size,
               AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Creates through the SDK set as current (AdSdk::SetCurrent); none when
    // there is no SDK.
    static std::shared_ptr<BannerView> Create(const std::string& unitId, const AdSize& size, AdPosition position);
    static std::shared_ptr<BannerView> Create(AdSdk& sdk, const std::string& unitId, const AdSize& size,
                                              AdPosition position);

    uint64_t Id() const { return id_; }
    const std::string& UnitId() const { return unitId_; }
    const AdSize& Size() const { return size_; }
    AdPosition Position() const { return position_; }

    // Loading again refreshes it; the old ad stays up until the new one is in.
    void Load(const AdRequest& request);
    bool IsDestroyed() const;
    // Exactly once per banner; a second destroy is reported as misuse.
    void Destroy();

    AdEvent<>& Loaded() { return loaded_; }
    AdEvent<const AdError&>& LoadFailed() { return loadFailed_; }

private:
    std::shared_ptr<SdkCore> core_;
    uint64_t id_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    AdEvent<> loaded_;
    AdEvent<const AdError&> loadFailed_;
};

}  // namespace services::ads
