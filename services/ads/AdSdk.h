#pragma once
// The advertising SDK as the game sees it on a phone. It answers from a
// thread of its own: load results, show events and rewards never arrive on
// the caller's thread. What it has on screen is a plain model
// (Presentation) that the overlay drawer reads, and its input arrives through
// Tick and PressClose on the main thread.
//
// It also keeps books: every object it made must be destroyed exactly once.
// A second destroy or a show of a destroyed ad is misuse, counted and logged
// as an error; AliveObjects is the leak check.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/AdPresentation.h"
#include "services/ads/AdScript.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AliveAdObject.h"
#include "services/ads/InitializationStatus.h"
#include "services/ads/ScreenMetrics.h"

namespace services::ads {

class SdkCore;

class AdSdk {
public:
    explicit AdSdk(AdsConfig config = {});
    // Stops the SDK's thread; reports not delivered yet are dropped.
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // The SDK that the static Load and Create operations use. An SDK that is
    // destroyed while current clears it.
    static AdSdk* Current();
    static void SetCurrent(AdSdk* sdk);

    // The completion may be empty; nothing has to wait for it.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const;

    const AdsConfig& Config() const;
    AdScript& Script() { return script_; }

    // Releases every held report (scripted mode) and returns once every report
    // due by now has been delivered. Not from the SDK's own thread.
    void Flush();
    // Waits until the queue is empty (held reports aside); false on timeout.
    bool WaitIdle(std::chrono::milliseconds timeout);
    std::thread::id WorkerThread() const;

    // The screen model, with banners laid out on this screen. Any thread.
    AdPresentation Presentation(const ScreenMetrics& screen) const;
    // The same, written over `into`: its lists and texts keep their room.
    void Presentation(const ScreenMetrics& screen, AdPresentation& into) const;
    // Changes whenever what is on screen changes; equal values mean an equal
    // Presentation on the same screen. Any thread.
    uint64_t ScreenRevision() const;
    // Main thread, once a frame with the unscaled frame time: runs the countdown.
    void Tick(float unscaledDt);
    // Main thread, once a frame: without a report thread (AdsConfig::reportThread
    // off), delivers the reports that are due. Does nothing otherwise.
    void Pump();
    // The player pressed the close control; false when there is none to press.
    bool PressClose();
    bool SwallowsTaps() const;
    // Nothing on screen and no report waiting: Tick, Pump and Flush have
    // nothing to do this frame.
    bool Idle() const;

    size_t MisuseCount() const;
    std::vector<std::string> Misuses() const;
    std::vector<AliveAdObject> AliveObjects() const;

    const std::shared_ptr<SdkCore>& Core() const { return core_; }

private:
    std::shared_ptr<SdkCore> core_;
    AdScript script_;
};

}  // namespace services::ads
