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
//
// A load's answer finds its slot by a number in a book of live slots, so the
// callback is two numbers and needs no memory of its own; a slot gone by then
// leaves the ad to be destroyed by the answer.

#include <atomic>
#include <cstdint>
#include <map>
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
#include "tollwick/ads/ShowSlot.h"

namespace Tollwick::AdmobAdManager {

template <class Ad>
class FullScreenAdSlot : public ShowSlot, public std::enable_shared_from_this<FullScreenAdSlot<Ad>> {
public:
    // kind: "Interstitial" or "Rewarded", as the log lines say it.
    // reloadAfterFailedShow: whether a show that fails asks for the next ad
    // (a rewarded one does; a full-screen one waits for the next trigger).
    FullScreenAdSlot(std::string kind, std::string unitId, bool reloadAfterFailedShow = true)
        : kind_(std::move(kind)), unitId_(std::move(unitId)), reloadAfterFailedShow_(reloadAfterFailedShow) {
        std::lock_guard lock(BookMutex());
        key_ = ++NextKey();
        Book().emplace(key_, this);
    }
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
        Ad::Load(unitId_, services::ads::AdRequest{},
                 [key = key_, load](std::shared_ptr<Ad> ad, const std::optional<services::ads::AdError>& error) {
                     const std::shared_ptr<FullScreenAdSlot> self = Find(key);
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
        engine::Log::Warning(
            fmt::format("{} ad failed to load with error: no answer within {} seconds.", kind_, LOAD_TIMEOUT_SECONDS));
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

    ~FullScreenAdSlot() override {
        {
            std::lock_guard lock(BookMutex());
            Book().erase(key_);
        }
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

    // The show is over: the format is free again, the shown ad goes, and the
    // next one is asked for when the show closed (or always, for a rewarded one).
    void EndOfShow(bool closed) override {
        EndShow();
        DestroyHeld();
        if (closed || reloadAfterFailedShow_) Load();
    }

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
            if (ad) WriteLine(&engine::Log::Info, " ad loaded.", {});
        } else {
            WriteLine(&engine::Log::Warning, " ad failed to load with error: ",
                      error ? std::string_view(error->message) : std::string_view("unknown error"));
        }
        loading_.store(false);
    }

    // "<kind><middle><detail>", written on the stack: a load's answer takes
    // no memory for its line.
    void WriteLine(void (*write)(std::string_view), std::string_view middle, std::string_view detail) const {
        fmt::memory_buffer line;
        line.append(kind_);
        line.append(middle);
        line.append(detail);
        write(std::string_view(line.data(), line.size()));
    }

    static std::mutex& BookMutex() {
        static std::mutex mutex;
        return mutex;
    }
    // Never freed: an answer may come on the SDK's thread while the program ends.
    static std::map<uint64_t, FullScreenAdSlot*>& Book() {
        static auto* book = new std::map<uint64_t, FullScreenAdSlot*>;
        return *book;
    }
    static uint64_t& NextKey() {
        static uint64_t key = 0;
        return key;
    }
    // A slot in its destructor is still in the book, but can no longer be held.
    static std::shared_ptr<FullScreenAdSlot> Find(uint64_t key) {
        std::lock_guard lock(BookMutex());
        const auto it = Book().find(key);
        return it == Book().end() ? nullptr : it->second->weak_from_this().lock();
    }

    std::shared_ptr<Ad> Exchange(std::shared_ptr<Ad> next) {
        std::lock_guard lock(adMutex_);
        std::swap(ad_, next);
        return next;  // the old one: its last reference may go outside the lock
    }

    const std::string kind_;
    const std::string unitId_;
    const bool reloadAfterFailedShow_;
    uint64_t key_ = 0;  // in the book of live slots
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
