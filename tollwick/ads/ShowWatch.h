#pragma once
// One full-screen show, watched: the SDK must open it within OPEN_TIMEOUT
// and end it (close or failure) within SHOW_TIMEOUT, in real seconds of
// play. Whoever ends it first, the SDK's thread or the main thread's
// watchdog, hands the end to the show's format; everyone after finds it done.

#include <atomic>
#include <memory>

#include "tollwick/ads/ShowSlot.h"

namespace Tollwick::AdmobAdManager {

class ShowWatch {
public:
    static constexpr double OPEN_TIMEOUT = 10.0;
    static constexpr double SHOW_TIMEOUT = 300.0;

    // Over until started.
    ShowWatch() = default;

    // Main thread: watches a new show of `slot`'s format.
    void Start(double started, std::weak_ptr<ShowSlot> slot) {
        started_ = started;
        slot_ = std::move(slot);
        opened_.store(false);
        over_.store(false);
    }

    // Any thread.
    void MarkOpened() { opened_.store(true); }
    // Ends the show; false when it had ended already. closed: by the SDK;
    // else failed (or given up on).
    bool Finish(bool closed) {
        if (over_.exchange(true)) return false;
        if (const std::shared_ptr<ShowSlot> slot = slot_.lock()) slot->EndOfShow(closed);
        return true;
    }
    bool Over() const { return over_.load(); }

    // Main thread, with the unscaled clock.
    bool Late(double now) const {
        if (over_.load()) return false;
        return now - started_ >= (opened_.load() ? SHOW_TIMEOUT : OPEN_TIMEOUT);
    }
    // The watchdog's end: the same as a failed show.
    void GiveUp();

private:
    double started_ = 0;
    std::weak_ptr<ShowSlot> slot_;
    std::atomic<bool> opened_{false};
    std::atomic<bool> over_{true};
};

}  // namespace Tollwick::AdmobAdManager
