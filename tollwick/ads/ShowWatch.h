#pragma once
// One full-screen show, watched: the SDK must open it within OPEN_TIMEOUT
// and end it (close or failure) within SHOW_TIMEOUT, in real seconds of
// play. Whoever ends it first, the SDK's thread or the main thread's
// watchdog, runs the clean-up; everyone after finds it done.

#include <atomic>
#include <functional>

namespace Tollwick::AdmobAdManager {

class ShowWatch {
public:
    static constexpr double OPEN_TIMEOUT = 10.0;
    static constexpr double SHOW_TIMEOUT = 300.0;

    // cleanUp(closed): closed by the SDK, or failed (or given up on).
    ShowWatch(double started, std::function<void(bool closed)> cleanUp)
        : started_(started), cleanUp_(std::move(cleanUp)) {}

    // Any thread.
    void MarkOpened() { opened_.store(true); }
    // Ends the show; false when it had ended already.
    bool Finish(bool closed) {
        if (over_.exchange(true)) return false;
        cleanUp_(closed);
        return true;
    }

    // Main thread, with the unscaled clock.
    bool Late(double now) const {
        if (over_.load()) return false;
        return now - started_ >= (opened_.load() ? SHOW_TIMEOUT : OPEN_TIMEOUT);
    }
    // The watchdog's end: the same as a failed show.
    void GiveUp();

private:
    const double started_;
    const std::function<void(bool)> cleanUp_;
    std::atomic<bool> opened_{false};
    std::atomic<bool> over_{false};
};

}  // namespace Tollwick::AdmobAdManager
