#pragma once
// One full-screen format of the ad manager: the advertisement last loaded,
// whether a load is in flight and whether it is on screen. The SDK's thread
// (load results, show events) and the main thread (readiness polls, load and
// show requests) both work on it. The flags are atomic; the held ad sits
// behind a small lock that only guards copying or swapping the pointer and
// is never held across a call into the SDK. Taking the held ad out is a swap:
// whichever thread gets it destroys it, so each ad is destroyed exactly once.
// (The library's atomic shared_ptr would do, but ThreadSanitizer cannot see
// its internal lock and reports it.)

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "services/ads/AdError.h"
#include "services/ads/AdRequest.h"
#include "services/ads/AdSdk.h"

namespace Tollwick::AdmobAdManager {

template <class Ad>
class FullScreenAdSlot : public std::enable_shared_from_this<FullScreenAdSlot<Ad>> {
public:
    // kind: "Interstitial" or "Rewarded", as the log lines say it.
    FullScreenAdSlot(std::string kind, std::string unitId) : kind_(std::move(kind)), unitId_(std::move(unitId)) {}
    FullScreenAdSlot(const FullScreenAdSlot&) = delete;
    FullScreenAdSlot& operator=(const FullScreenAdSlot&) = delete;

    const std::string& UnitId() const { return unitId_; }
    std::shared_ptr<Ad> Held() const {
        std::lock_guard lock(adMutex_);
        return ad_;
    }
    bool Loading() const { return loading_.load(); }

    // A load the SDK never answers would keep the format from loading for
    // good: past this many real seconds of play it counts as failed, and its
    // late answer (an ad included) is thrown away.
    static constexpr double LOAD_TIMEOUT_SECONDS = 30.0;
    bool Showing() const { return showing_.load(); }

    // Held and the SDK says it can be shown now. One atomic read and one
    // SDK query: cheap enough to poll every frame.
    bool Ready() const {
        const std::shared_ptr<Ad> ad = Held();
        return ad && ad->CanShow();
    }

    // The load rule: ignored while a load is in flight, while a showable ad
    // is held and while the held ad is on screen (its close reloads).
    void Load() {
        if (showing_.load()) return;
        bool idle = false;
        if (!loading_.compare_exchange_strong(idle, true)) return;
        if (Ready()) {
            loading_.store(false);
            return;
        }
        DestroyHeld();
        if (!services::ads::AdSdk::Current() || closed_.load()) {
            if (!closed_.load()) engine::Log::Error(fmt::format("{} ad not requested: no ad SDK is running.", kind_));
            loading_.store(false);
            return;
        }
        const uint64_t load = ++loadNumber_;
        std::weak_ptr<FullScreenAdSlot> weak = this->weak_from_this();
        Ad::Load(unitId_, services::ads::AdRequest{},
                 [weak, load](std::shared_ptr<Ad> ad, const std::optional<services::ads::AdError>& error) {
                     const std::shared_ptr<FullScreenAdSlot> self = weak.lock();
                     if (!self) {
                         // The manager has gone: the ad is still ours to destroy.
                         if (ad) ad->Destroy();
                         return;
                     }
                     self->OnLoaded(load, std::move(ad), error);
                 });
    }

    // Main thread, every frame, with the unscaled clock: the wait is timed
    // from the first poll that sees the load in flight.
    void CheckLoadTimeout(double now) {
        if (!loading_.load()) return;
        const uint64_t load = loadNumber_.load();
        if (load != watchedLoad_) {
            watchedLoad_ = load;
            watchedSince_ = now;
            return;
        }
        if (now - watchedSince_ < LOAD_TIMEOUT_SECONDS) return;
        uint64_t expected = load;
        // Only the load still in flight is given up, and only once.
        if (!loadNumber_.compare_exchange_strong(expected, load + 1)) return;
        engine::Log::Warning(fmt::format("{} ad failed to load with error: no answer within {} seconds.", kind_,
                                         LOAD_TIMEOUT_SECONDS));
        loading_.store(false);
    }

    // The manager is going: nothing more is loaded, and an ad that arrives
    // from now on is destroyed at once.
    void Close() {
        std::shared_ptr<Ad> held;
        {
            std::lock_guard lock(adMutex_);
            closed_.store(true);
            std::swap(held, ad_);
        }
        if (held) held->Destroy();
    }

    ~FullScreenAdSlot() {
        if (ad_) ad_->Destroy();
    }

    // Destroys the held ad, if any, and drops it.
    void DestroyHeld() {
        if (std::shared_ptr<Ad> ad = Exchange(nullptr)) ad->Destroy();
    }

    // A show starts; false when one of this format is already on screen.
    bool BeginShow() {
        bool idle = false;
        return showing_.compare_exchange_strong(idle, true);
    }
    void EndShow() { showing_.store(false); }

private:
    void OnLoaded(uint64_t load, std::shared_ptr<Ad> ad, const std::optional<services::ads::AdError>& error) {
        if (load != loadNumber_.load()) {
            // Given up on already: nobody holds this ad but us.
            if (ad) ad->Destroy();
            return;
        }
        if (ad) {
            // Stored before the flag clears, so a reader that sees the load
            // finished also sees its ad.
            std::shared_ptr<Ad> previous;
            {
                std::lock_guard lock(adMutex_);
                if (closed_.load()) {
                    previous = std::move(ad);
                } else {
                    previous = std::exchange(ad_, ad);
                }
            }
            if (previous && previous != ad) previous->Destroy();
            if (ad) engine::Log::Info(fmt::format("{} ad loaded.", kind_));
        } else {
            engine::Log::Warning(fmt::format("{} ad failed to load with error: {}", kind_,
                                          error ? error->message : std::string("unknown error")));
        }
        loading_.store(false);
    }

    std::shared_ptr<Ad> Exchange(std::shared_ptr<Ad> next) {
        std::lock_guard lock(adMutex_);
        std::swap(ad_, next);
        return next;  // the old one: its last reference may go outside the lock
    }

    const std::string kind_;
    const std::string unitId_;
    mutable std::mutex adMutex_;
    std::shared_ptr<Ad> ad_;
    std::atomic<bool> loading_{false};
    std::atomic<bool> showing_{false};
    std::atomic<bool> closed_{false};
    std::atomic<uint64_t> loadNumber_{0};
    uint64_t watchedLoad_ = 0;  // main thread only
    double watchedSince_ = 0;
};

}  // namespace Tollwick::AdmobAdManager
