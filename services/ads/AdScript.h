#pragma once
// Tests decide what the SDK does. Scripted outcomes are used in either mode;
// in scripted mode every report (load result, show event, reward) is also
// held back until the test releases it, so a test picks the order in which
// the game hears of things: a reward before the close, a close and then a late
// reward, a result that never comes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/AdError.h"

namespace services::ads {

class SdkCore;

class AdScript {
public:
    struct LoadOutcome {
        bool fill = true;
        AdError error;

        static LoadOutcome Fill() { return {}; }
        static LoadOutcome Fail(std::string message, AdErrorCode code = AdErrorCode::NoFill) {
            return {false, {code, std::move(message)}};
        }
    };

    struct ShowOutcome {
        std::optional<std::string> failure;  // set: the show fails with this message
        std::optional<bool> reward;          // set: overrides whether a watched rewarded ad pays

        static ShowOutcome Open() { return {}; }
        static ShowOutcome OpenWithReward() { return {std::nullopt, true}; }
        static ShowOutcome OpenWithoutReward() { return {std::nullopt, false}; }
        static ShowOutcome Fail(std::string message) { return {std::move(message), std::nullopt}; }
    };

    enum class ReportKind {
        Initialized,
        Loaded,
        LoadFailed,
        BannerLoaded,
        BannerLoadFailed,
        Opened,
        FailedToShow,
        Reward,
        Closed,
    };

    struct HeldReport {
        uint64_t seq = 0;
        ReportKind kind = ReportKind::Loaded;
        uint64_t objectId = 0;  // 0 for a load result: its ad does not exist yet
        std::string unitId;
    };

    explicit AdScript(std::shared_ptr<SdkCore> core) : core_(std::move(core)) {}

    // The outcome of the next load of this unit (banner loads included).
    void NextLoad(const std::string& unitId, LoadOutcome outcome);
    // The outcome of the next load of a unit that has no outcome of its own queued.
    void NextLoad(LoadOutcome outcome);
    // The outcome of the next show of any full-screen or rewarded ad.
    void NextShow(ShowOutcome outcome);
    // The ad can no longer be shown, as after it has been held too long.
    void Expire(uint64_t adId);

    // Reports waiting for release, oldest first (scripted mode).
    std::vector<HeldReport> Held() const;
    size_t HeldCount() const;

    // Each release delivers the chosen report on the SDK's thread and returns
    // once it has been delivered. False when nothing matching is held.
    bool Release(ReportKind kind);
    bool ReleaseNext();
    size_t ReleaseAll();

private:
    std::shared_ptr<SdkCore> core_;
};

}  // namespace services::ads
