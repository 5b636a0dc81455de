#pragma once
// The SDK's state and its thread, shared by the entry object and every ad
// object it made (an ad may outlive the entry; it then finds the SDK shut
// down). One lock guards the books, the screen and the report queue; no
// caller's code ever runs under it.
//
// Reports wait in a timed queue and are delivered one by one on the SDK's own
// thread, in order of due time and then of posting (or, in scripted mode, of
// release). A report already queued is delivered even if its ad has been
// destroyed since: it tells of something that already happened, like a
// reward that arrives just after the close. Only a destroyed banner's load
// result is dropped, as its view is gone.
//
// Nothing here takes new memory once a show has been through: a report is a
// record of what to deliver (not a closure) in a queue node that goes back to
// a free list, and a destroyed ad that nobody holds any more is made again
// for the next load.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "services/ads/AdError.h"
#include "services/ads/AdFormat.h"
#include "services/ads/AdPosition.h"
#include "services/ads/AdPresentation.h"
#include "services/ads/AdRequest.h"
#include "services/ads/AdScript.h"
#include "services/ads/AdSize.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AliveAdObject.h"
#include "services/ads/InitializationStatus.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/Reward.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/ScreenMetrics.h"

namespace services::ads {

class BannerView;

class SdkCore : public std::enable_shared_from_this<SdkCore> {
public:
    using ReportKind = AdScript::ReportKind;

    explicit SdkCore(AdsConfig config);
    ~SdkCore();
    SdkCore(const SdkCore&) = delete;
    SdkCore& operator=(const SdkCore&) = delete;

    void Start();
    // Stops the thread; reports not yet delivered are dropped.
    void Stop();

    const AdsConfig& Config() const { return config_; }

    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const;

    void LoadRewarded(const std::string& unitId, const AdRequest& request, RewardedAd::LoadCallback onResult);
    void LoadInterstitial(const std::string& unitId, const AdRequest& request, InterstitialAd::LoadCallback onResult);
    bool CanShow(uint64_t id) const;
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);

    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, const AdSize& size, AdPosition position);
    void LoadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest& request);

    // A second destroy is misuse.
    void Destroy(uint64_t id);
    bool IsDestroyed(uint64_t id) const;

    AdPresentation Presentation(const ScreenMetrics& screen) const;
    // The same, written over `into`: its lists and texts keep their room.
    void Presentation(const ScreenMetrics& screen, AdPresentation& into) const;
    // Changes whenever what is on screen changes (a drawer caches by it).
    uint64_t ScreenRevision() const;
    void Tick(float unscaledDt);
    bool PressClose();
    bool SwallowsTaps() const;
    // Nothing on screen and no report waiting: Tick, Pump and Flush would do nothing.
    bool Idle() const {
        return !showing_.load(std::memory_order_acquire) && waiting_.load(std::memory_order_acquire) == 0;
    }

    void ReportMisuse(const std::string& message);
    size_t MisuseCount() const;
    std::vector<std::string> Misuses() const;
    std::vector<AliveAdObject> AliveObjects() const;

    // Without a thread of its own (AdsConfig::reportThread off): delivers the
    // reports that are due, on the caller's thread. Called once a frame.
    void Pump();

    void Flush();
    bool WaitIdle(std::chrono::milliseconds timeout);
    std::thread::id WorkerThread() const;

    // AdScript's side.
    void ScriptLoad(std::optional<std::string> unitId, AdScript::LoadOutcome outcome);
    void ScriptShow(AdScript::ShowOutcome outcome);
    void Expire(uint64_t id);
    std::vector<AdScript::HeldReport> Held() const;
    bool ReleaseFirst(std::optional<ReportKind> kind);

private:
    using Clock = std::chrono::steady_clock;

    struct Record {
        AdFormat format = AdFormat::Banner;
        std::string unitId;
        bool destroyed = false;
        bool loaded = false;  // full-screen: loaded; banner: showing a loaded ad
        bool used = false;    // a full-screen ad shows once
        bool expired = false;
        AdSize size = AdSize::Banner();
        AdPosition position = AdPosition::Top;
    };

    struct Shown {
        std::shared_ptr<FullScreenAd> ad;  // its unit id is the shown one's
        std::function<void(const Reward&)> onReward;
        AdFormat format = AdFormat::Interstitial;
        float countdown = 0;
        float secondsLeft = 0;
        bool closeAvailable = false;
        bool rewardGranted = false;
        bool rewardEarned = false;
    };

    // What one report delivers; which fields count depends on its kind.
    struct Report {
        uint64_t seq = 0;
        ReportKind kind = ReportKind::Loaded;
        uint64_t objectId = 0;
        std::string unitId;
        AdFormat format = AdFormat::Interstitial;  // of a full-screen load
        std::shared_ptr<FullScreenAd> ad;          // a show event's
        std::shared_ptr<BannerView> banner;        // a banner load's
        AdError error;                             // a failed load or show
        std::function<void(const InitializationStatus&)> onInitialized;
        RewardedAd::LoadCallback onRewardedLoaded;
        InterstitialAd::LoadCallback onInterstitialLoaded;
        std::function<void(const Reward&)> onReward;
    };

    // Due reports by due time and delivery order; held ones (scripted mode)
    // by posting order alone. Both hand their nodes to the other and to the
    // free list, so a report moves between them without new memory.
    using DueKey = std::pair<Clock::time_point, uint64_t>;
    using Queue = std::map<DueKey, Report>;
    static constexpr size_t REPORT_ROOM = 16;  // nodes made at start-up
    static constexpr size_t TEXT_ROOM = 64;    // of each node's unit id and error text

    void Run();
    // Delivers the first due report with the lock released around it.
    void DeliverFirstLocked(std::unique_lock<std::mutex>& lock);
    void Deliver(Report& report);
    // Waits until done() holds or the deadline passes; without a thread the
    // waiter delivers due reports itself. Returns done(). A template, so the
    // frame's flush waits without wrapping its test in a heap-held function.
    template <class Done>
    bool WaitLocked(std::unique_lock<std::mutex>& lock, const Done& done,
                    std::optional<Clock::time_point> deadline = std::nullopt);
    // A report queued with its kind and object; the caller fills in what it
    // delivers. None once the SDK is stopping.
    Report* PostLocked(ReportKind kind, uint64_t objectId, const std::string& unitId, int delayMs);
    Queue::node_type FreeNodeLocked();
    void QueueDueLocked(Queue::node_type node);
    // A full-screen load: its result report, or none when it was refused.
    Report* PostLoadLocked(AdFormat format, const std::string& unitId);
    // A load's result callback goes into the report field `into`.
    template <class Loaded>
    void LoadFullScreen(AdFormat format, const std::string& unitId, Loaded onResult, Loaded Report::*into);
    // Brings the frame's lock-free view in line after a change.
    void MirrorLocked();
    // Whether the caller is inside a report's delivery.
    bool OnWorker() const { return config_.reportThread ? std::this_thread::get_id() == workerId_ : pumping_; }
    bool PendingUpToLocked(Clock::time_point until, uint64_t seqLimit) const;
    bool IsQueuedLocked(uint64_t seq) const;
    AdScript::LoadOutcome DecideLoadLocked(AdFormat format, const std::string& unitId);
    // A show, step by step: refused (destroyed, used, expired, another on
    // screen), failed (scripted or by the fail rate), or opened.
    void ShowLocked(const std::shared_ptr<FullScreenAd>& ad, Record& record,
                    std::function<void(const Reward&)> onReward);
    std::optional<std::pair<AdErrorCode, std::string_view>> RefusalLocked(const Record& record) const;
    // The failure text stays valid until the next call.
    std::optional<std::string_view> NextShowFailureLocked(std::optional<bool>& reward);
    void FailToShowLocked(const std::shared_ptr<FullScreenAd>& ad, const Record& record, AdErrorCode code,
                          std::string_view message);
    void FinishCountdownLocked();
    void CloseLocked();
    // A destroyed ad that only the SDK still holds is made again; else a new one.
    std::shared_ptr<FullScreenAd> MakeFullScreen(AdFormat format, const std::string& unitId);
    std::string DescribeLocked(uint64_t id) const;

    const AdsConfig config_;
    mutable std::mutex mutex_;
    std::condition_variable workCv_;
    mutable std::condition_variable doneCv_;
    std::thread worker_;
    std::thread::id workerId_;
    bool stopping_ = false;
    bool pumping_ = false;  // without a thread: a report is being delivered
    bool started_ = false;
    bool initialized_ = false;

    std::mt19937 rng_;
    uint64_t nextObjectId_ = 0;
    std::map<uint64_t, Record> records_;
    std::vector<std::shared_ptr<FullScreenAd>> made_;  // every full-screen ad alive, for MakeFullScreen
    const Reward reward_;
    std::optional<Shown> shown_;
    // Read by the frame without the lock: written under it, like the state
    // they mirror, so a look that misses a change sees it the next frame.
    std::atomic<uint64_t> screenRevision_{0};
    std::atomic<size_t> waiting_{0};  // reports held, due or being delivered
    std::atomic<bool> showing_{false};
    std::vector<std::string> misuses_;

    uint64_t nextSeq_ = 1;
    uint64_t nextOrder_ = 0;
    Queue due_;
    Queue held_;
    std::vector<Queue::node_type> freeNodes_;
    std::optional<uint64_t> deliveringSeq_;

    std::map<std::string, std::deque<AdScript::LoadOutcome>> scriptedLoads_;
    std::deque<AdScript::LoadOutcome> scriptedAnyLoads_;
    std::deque<AdScript::ShowOutcome> scriptedShows_;
    std::string scriptedFailure_;  // the last scripted show failure, while it is reported
};

}  // namespace services::ads
