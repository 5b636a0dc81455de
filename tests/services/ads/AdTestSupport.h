/*
 * Supplies a scripted config with a fixed seed and turns the SDK's callback-based Load into a call
 * that returns its answer. LoadNow starts the load, makes the SDK deliver it, then copies the
 * result out under a lock, as the callback may run on another thread.
 */
#pragma once
// Small helpers for driving the ad SDK from a test.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/ads/AdError.h"
#include "services/ads/AdRequest.h"
#include "services/ads/AdSdk.h"
#include "services/ads/AdsConfig.h"

namespace adtest {

inline services::ads::AdsConfig Scripted() {
    services::ads::AdsConfig c;
    c.mode = services::ads::AdsMode::Scripted;
    c.seed = 1;
    return c;
}

template <class Ad>
struct LoadResult {
    std::shared_ptr<Ad> ad;
    std::optional<services::ads::AdError> error;
    // Tells a load that never answered from one that answered; ad and error are both empty in the
    // first case.
    bool answered = false;
};

// Loads and waits for the answer: Flush in scripted mode, WaitIdle otherwise.
template <class Ad>
LoadResult<Ad> LoadNow(services::ads::AdSdk& sdk, const std::string& unitId) {
    // Shared with the callback by value, so an answer arriving after WaitIdle has timed out still
    // writes to live memory.
    auto mutex = std::make_shared<std::mutex>();
    auto result = std::make_shared<LoadResult<Ad>>();
    Ad::Load(sdk, unitId, services::ads::AdRequest{},
             [mutex, result](std::shared_ptr<Ad> ad, const std::optional<services::ads::AdError>& error) {
                 std::lock_guard lock(*mutex);
                 result->ad = std::move(ad);
                 result->error = error;
                 result->answered = true;
             });
    if (sdk.Config().mode == services::ads::AdsMode::Scripted) {
        sdk.Flush();
    } else {
        sdk.WaitIdle(std::chrono::seconds(5));
    }
    std::lock_guard lock(*mutex);
    return *result;
}

}  // namespace adtest
