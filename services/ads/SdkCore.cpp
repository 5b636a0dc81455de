/*
 * Plays an ad SDK inside the game: it decides how a load ends, runs the countdown of one
 * full-screen ad at a time, lays out the banners and hands results back as reports. Public calls
 * take mutex_, change records_ or shown_ and queue a Report through PostLocked; later the report
 * thread, Pump or a waiter has DeliverFirstLocked run its callback with the lock released. Methods
 * named Locked expect the caller to hold mutex_. In scripted mode reports stop in held_ until
 * ReleaseFirst or Flush moves them to due_. The core must be owned by a shared_ptr, as Start and
 * the ads it makes take shared ownership of it.
 */
#include "services/ads/SdkCore.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "services/ads/BannerView.h"
#include "services/ads/InterstitialAd.h"
#include "services/ads/RewardedAd.h"
#include "services/ads/TestAdUnits.h"

namespace services::ads {
namespace {

// A given seed repeats the same draws from run to run, provided loads and shows come in the same
// order, as both draw from this one generator.
std::mt19937 SeededGenerator(const std::optional<uint32_t>& seed) {
    if (seed) return std::mt19937(*seed);
    std::random_device device;
    return std::mt19937(device());
}

const char* ObjectName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial ad";
        case AdFormat::Rewarded: return "rewarded ad";
        case AdFormat::Native: return "native ad";
    }
    return "ad";
}

// Takes the banner's size in pixels and gives its top-left corner. On a 1080 x 1920 screen with
// insetBottom 60, a 960 x 150 banner at Bottom gets x = (1080 - 960) / 2 = 60 and y = 1920 - 150 -
// 60 = 1710. A banner wider than the screen gets a negative x when centred: 1200 wide gives -60.
PixelRect PlaceBanner(int w, int h, AdPosition position, const ScreenMetrics& screen) {
    const int left = 0;
    const int centerX = (screen.width - w) / 2;
    const int right = screen.width - w;
    const int top = screen.insetTop;
    // The centre is that of the whole screen; the insets move only the top and bottom rows.
    const int centerY = (screen.height - h) / 2;
    const int bottom = screen.height - h - screen.insetBottom;
    switch (position) {
        case AdPosition::Top: return {centerX, top, w, h};
        case AdPosition::Bottom: return {centerX, bottom, w, h};
        case AdPosition::TopLeft: return {left, top, w, h};
        case AdPosition::TopRight: return {right, top, w, h};
        case AdPosition::BottomLeft: return {left, bottom, w, h};
        case AdPosition::BottomRight: return {right, bottom, w, h};
        case AdPosition::Center: return {centerX, centerY, w, h};
    }
    // Reached only by a value outside the enum, which a cast can produce. LoadBanner turns down
    // positions that IsValidAdPosition rejects, before they can load.
    return {centerX, top, w, h};
}

}  // namespace

// config_ is declared before rng_ and reward_, so it is built first and both read it rather than
// the moved-from parameter. Moving it below them in the class would make them read an unbuilt
// member.
SdkCore::SdkCore(AdsConfig config)
    : config_(std::move(config)),
      rng_(SeededGenerator(config_.seed)),
      reward_{config_.rewardType, config_.rewardAmount} {
    // The room a session's reports need, made before the first frame.
    freeNodes_.reserve(4 * REPORT_ROOM);
    for (size_t i = 0; i < REPORT_ROOM; ++i) freeNodes_.push_back(FreeNodeLocked());
    made_.reserve(8);
}

// The report thread owns a share of the core while it loops, so the destructor cannot be what ends
// it: with a thread, Stop has to be called first. Stop may run twice; the second time it finds
// empty queues and no thread to join.
SdkCore::~SdkCore() { Stop(); }

void SdkCore::Start() {
    // The new thread's first act is to take this lock, so it can deliver nothing before workerId_
    // is set and OnWorker can recognise it.
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    // Without a thread of its own the frame loop delivers the reports (Pump).
    if (!config_.reportThread) return;
    // The thread keeps the core alive until it has left its loop.
    worker_ = std::thread([self = shared_from_this()] { self->Run(); });
    workerId_ = worker_.get_id();
}

// What is dropped is swapped into locals and destroyed on return, after the lock is released and
// the thread joined. Callbacks and ads can run other code as they are destroyed, and such code
// calling back into the core under mutex_ would deadlock.
void SdkCore::Stop() {
    Queue dropDue;
    Queue dropHeld;
    std::optional<Shown> dropShown;
    // The ads kept for the next loads hold the core: they go, and with them the circle.
    std::vector<std::shared_ptr<FullScreenAd>> dropMade;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropDue.swap(due_);
        dropHeld.swap(held_);
        dropShown.swap(shown_);
        dropMade.swap(made_);
        MirrorLocked();
    }
    // Both sides must wake: Run sleeps on workCv_ and leaves its loop on stopping_, while Flush,
    // WaitIdle and ReleaseFirst sleep on doneCv_ and accept stopping_ as an end to their wait.
    workCv_.notify_all();
    doneCv_.notify_all();
    if (worker_.joinable()) {
        // Shut down from one of its own reports: the thread ends by itself.
        if (OnWorker()) {
            // A thread cannot join itself. Its own share of the core keeps the members alive until
            // Run returns.
            worker_.detach();
        } else {
            worker_.join();
        }
    }
}

void SdkCore::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Each wake, spurious ones included, goes back to the top and looks at the queue afresh,
        // so neither wait needs a condition of its own.
        if (due_.empty()) {
            workCv_.wait(lock);
            continue;
        }
        auto first = due_.begin();
        // A post ends this wait early, since the new report may be due sooner. If the first is due
        // in 500 ms and one with a 20 ms delay is posted, the new one becomes begin() and the next
        // wait is for it.
        if (first->first.first > Clock::now()) {
            workCv_.wait_until(lock, first->first.first);
            continue;
        }
        DeliverFirstLocked(lock);
    }
}

// Needs the lock held and due_ not empty; returns with the lock held again. The node is taken out
// of the queue first, so a Stop during the callback cannot destroy the report being delivered.
void SdkCore::DeliverFirstLocked(std::unique_lock<std::mutex>& lock) {
    Queue::node_type node = due_.extract(due_.begin());
    Report& report = node.mapped();
    // Stands for the report while it is in neither queue. Without it Flush and WaitIdle could
    // return while the callback is still running.
    deliveringSeq_ = report.seq;
    MirrorLocked();
    lock.unlock();
    // An exception leaving the report thread would end the program, and in Pump it would leave
    // pumping_ set. It is logged, and the report counts as delivered.
    try {
        Deliver(report);
    } catch (const std::exception& e) {
        engine::Log::Error(fmt::format("Ads: a report handler failed: {}", e.what()));
    } catch (...) {
        engine::Log::Error("Ads: a report handler failed with an unknown exception.");
    }
    // What it held (ads, callbacks) goes before the lock is taken again.
    report.ad.reset();
    report.banner.reset();
    report.onInitialized = nullptr;
    report.onRewardedLoaded = nullptr;
    report.onInterstitialLoaded = nullptr;
    report.onReward = nullptr;
    lock.lock();
    // The node keeps its old texts and error; PostLocked and its callers overwrite the fields that
    // the next report's kind reads.
    freeNodes_.push_back(std::move(node));
    deliveringSeq_.reset();
    MirrorLocked();
    doneCv_.notify_all();
}

template <class Done>
bool SdkCore::WaitLocked(std::unique_lock<std::mutex>& lock, const Done& done,
                         std::optional<Clock::time_point> deadline) {
    // With a report thread the caller only sleeps, and the thread signals doneCv_ after each
    // delivery.
    if (config_.reportThread) {
        if (!deadline) {
            doneCv_.wait(lock, done);
            return true;
        }
        return doneCv_.wait_until(lock, *deadline, done);
    }
    // No thread to wait for: the waiter delivers what is due itself.
    for (;;) {
        if (done()) return true;
        const Clock::time_point now = Clock::now();
        // What is due goes before the deadline is looked at, so even a deadline already past lets
        // due reports through. pumping_ makes OnWorker true meanwhile, so a handler that calls
        // Flush or WaitIdle is turned away instead of nesting here.
        if (!due_.empty() && due_.begin()->first.first <= now) {
            pumping_ = true;
            DeliverFirstLocked(lock);
            pumping_ = false;
            continue;
        }
        // With nothing queued there is nothing left to deliver that could make done() true, so it
        // gives up at once instead of sitting out the deadline.
        if (due_.empty() || (deadline && *deadline <= now)) return false;
        Clock::time_point until = due_.begin()->first.first;
        // Sleeps to whichever comes first. With a deadline in 100 ms and the next report due in
        // 250 ms it wakes at 100 ms, finds done() still false and returns false.
        if (deadline && *deadline < until) until = *deadline;
        // The lock is released for the sleep so other threads can still post; the loop then reads
        // the queue again.
        lock.unlock();
        std::this_thread::sleep_until(until);
        lock.lock();
    }
}

void SdkCore::Pump() {
    // A Pump called from within a handler returns here, so deliveries never nest.
    if (config_.reportThread || OnWorker()) return;
    // The usual frame has no report waiting and leaves without taking the lock.
    if (waiting_.load(std::memory_order_acquire) == 0) return;
    std::unique_lock lock(mutex_);
    // Reports posted while these run wait for the next frame.
    const uint64_t seqLimit = nextSeq_;
    pumping_ = true;
    while (!stopping_) {
        auto first = due_.begin();
        // If nextSeq_ was 8 at the start, reports 6 and 7 may go now, while an 8 posted by one of
        // their handlers stays queued. A handler that loads again after each failure thus cannot
        // hold the frame in this loop, even with no latency.
        if (first == due_.end() || first->first.first > Clock::now() || first->second.seq >= seqLimit) break;
        DeliverFirstLocked(lock);
    }
    pumping_ = false;
}

// Runs without the lock and takes it only for short looks at the state. mutex_ is not recursive,
// so a handler that loads or shows an ad would deadlock if it were called with the lock held.
void SdkCore::Deliver(Report& r) {
    switch (r.kind) {
        case ReportKind::Initialized: {
            std::lock_guard lock(mutex_);
            // Set before the callback, so a handler that asks IsInitialized gets true.
            initialized_ = true;
        }
            if (r.onInitialized) r.onInitialized(InitializationStatus{true, "Ready."});
            return;
        case ReportKind::Loaded:
            if (r.format == AdFormat::Rewarded) {
                // The ad is made at delivery, not when the load was asked for, so a load dropped
                // by Stop leaves no ad behind. The cast relies on MakeFullScreen choosing the
                // class by the same format; the callback is never empty, as LoadFullScreen turns
                // empty ones away.
                r.onRewardedLoaded(std::static_pointer_cast<RewardedAd>(MakeFullScreen(r.format, r.unitId)),
                                   std::nullopt);
            } else {
                r.onInterstitialLoaded(std::static_pointer_cast<InterstitialAd>(MakeFullScreen(r.format, r.unitId)),
                                       std::nullopt);
            }
            return;
        case ReportKind::LoadFailed:
            if (r.format == AdFormat::Rewarded) {
                r.onRewardedLoaded(nullptr, r.error);
            } else {
                r.onInterstitialLoaded(nullptr, r.error);
            }
            return;
        case ReportKind::BannerLoaded:
        case ReportKind::BannerLoadFailed: {
            const bool fill = r.kind == ReportKind::BannerLoaded;
            {
                std::lock_guard lock(mutex_);
                Record& record = records_[r.banner->Id()];
                if (record.destroyed) return;
                // A further fill of a banner already on screen changes nothing a drawer shows, so
                // the revision stays. A failed reload leaves loaded as it was, and the earlier
                // banner remains.
                if (fill && !record.loaded) {
                    record.loaded = true;
                    ++screenRevision_;
                }
            }
            if (fill) {
                r.banner->Loaded().Raise();
            } else {
                r.banner->LoadFailed().Raise(r.error);
            }
            return;
        }
        case ReportKind::Opened: r.ad->Opened().Raise(); return;
        case ReportKind::FailedToShow: r.ad->FailedToShow().Raise(r.error); return;
        case ReportKind::Reward:
            if (r.onReward) r.onReward(reward_);
            return;
        case ReportKind::Closed: r.ad->Closed().Raise(); return;
    }
}

SdkCore::Queue::node_type SdkCore::FreeNodeLocked() {
    if (!freeNodes_.empty()) {
        Queue::node_type node = std::move(freeNodes_.back());
        freeNodes_.pop_back();
        return node;
    }
    // More reports at once than ever before: one more node, kept from now on,
    // with room for the texts any report writes into it.
    Queue one;
    // A map node can only be had from a map, so a one-entry map is filled and its node taken out.
    // The key is a placeholder; the caller sets the real one before inserting it.
    Report& report = one.try_emplace(DueKey{}).first->second;
    report.unitId.reserve(TEXT_ROOM);
    report.error.message.reserve(TEXT_ROOM);
    return one.extract(one.begin());
}

// Needs the lock. The returned pointer is for filling in the rest of the report before the lock is
// released; after that the report may be delivered and its node reused. In scripted mode delayMs
// is not used.
SdkCore::Report* SdkCore::PostLocked(ReportKind kind, uint64_t objectId, const std::string& unitId, int delayMs) {
    if (stopping_) return nullptr;
    Queue::node_type node = FreeNodeLocked();
    Report& report = node.mapped();
    // seq is the report's identity and stays with it from held_ to due_; waiters follow a report
    // by it. The order number in the key is separate and only settles ties between equal due
    // times.
    report.seq = nextSeq_++;
    report.kind = kind;
    report.objectId = objectId;
    report.unitId.assign(unitId);
    if (config_.mode == AdsMode::Scripted) {
        // With the time part the same for each held report, the map sorts by seq alone, which is
        // posting order.
        node.key() = DueKey{Clock::time_point{}, report.seq};
        Report& held = held_.insert(std::move(node)).position->second;
        MirrorLocked();
        return &held;
    }
    node.key() = DueKey{Clock::now() + std::chrono::milliseconds(delayMs), nextOrder_++};
    Report& due = due_.insert(std::move(node)).position->second;
    MirrorLocked();
    // The woken thread still has to wait for the lock, so it cannot see the report before the
    // caller has filled it in.
    workCv_.notify_one();
    return &due;
}

// Must follow each change to the queues, deliveringSeq_ or shown_ before the lock is released, or
// Pump, Flush and Tick may skip work. One held, two due and one in delivery give waiting_ = 4.
void SdkCore::MirrorLocked() {
    waiting_.store(held_.size() + due_.size() + (deliveringSeq_ ? 1 : 0), std::memory_order_release);
    showing_.store(shown_.has_value(), std::memory_order_release);
}

void SdkCore::QueueDueLocked(Queue::node_type node) {
    // A fresh order number puts reports released at the same instant in release order, whatever
    // order they were posted in.
    node.key() = DueKey{Clock::now(), nextOrder_++};
    due_.insert(std::move(node));
    MirrorLocked();
    workCv_.notify_one();
}

// --- initialisation and loads ---------------------------------------------

void SdkCore::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex_);
    // In scripted mode this is held like any other report, so initialized_ stays false until it is
    // released. Once stopping, the callback is dropped and never called.
    if (Report* report = PostLocked(ReportKind::Initialized, 0, {}, config_.loadLatencyMs)) {
        report->onInitialized = std::move(onComplete);
    }
}

bool SdkCore::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// The first rule that applies decides: an outcome scripted for this unit, one scripted for any
// unit, then the checks on the id and format, then the fill rate. A scripted outcome skips the
// checks, so it can fill even an unknown unit; each serves one load.
AdScript::LoadOutcome SdkCore::DecideLoadLocked(AdFormat format, const std::string& unitId) {
    if (auto it = scriptedLoads_.find(unitId); it != scriptedLoads_.end() && !it->second.empty()) {
        AdScript::LoadOutcome outcome = std::move(it->second.front());
        it->second.pop_front();
        return outcome;
    }
    if (!scriptedAnyLoads_.empty()) {
        AdScript::LoadOutcome outcome = std::move(scriptedAnyLoads_.front());
        scriptedAnyLoads_.pop_front();
        return outcome;
    }
    using Outcome = AdScript::LoadOutcome;
    if (unitId.empty()) return Outcome::Fail("The ad unit id is empty.", AdErrorCode::InvalidRequest);
    const auto roll = [&] {
        // The draw lies from 0 up to but not including 1, so a rate of 0 never fills. At 0.8 a
        // draw of 0.79 fills and one of 0.80 does not.
        if (std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < config_.fillRate) return Outcome::Fill();
        return Outcome::Fail("No fill.", AdErrorCode::NoFill);
    };
    if (const auto testFormat = TestAdUnits::FormatOf(unitId)) {
        // Test units fill as the settings say, so a game built on them meets
        // the empty slots it will meet in the field.
        if (*testFormat == format) return roll();
        return Outcome::Fail(fmt::format("Ad unit '{}' is the {} test unit; it cannot load a {} ad.", unitId,
                                         AdFormatName(*testFormat), AdFormatName(format)),
                             AdErrorCode::InvalidRequest);
    }
    const auto unit =
        std::find_if(config_.units.begin(), config_.units.end(), [&](const AdUnit& u) { return u.id == unitId; });
    if (unit == config_.units.end()) {
        return Outcome::Fail(fmt::format("Ad unit '{}' is not known; use a test unit or list it under "
                                         "units in the ad settings.",
                                         unitId),
                             AdErrorCode::InvalidRequest);
    }
    // A configured unit without a format accepts a load of any format.
    if (unit->format && *unit->format != format) {
        return Outcome::Fail(fmt::format("Ad unit '{}' is a {} unit; it cannot load a {} ad.", unitId,
                                         AdFormatName(*unit->format), AdFormatName(format)),
                             AdErrorCode::InvalidRequest);
    }
    return roll();
}

// Takes a fresh id in either case. Say ad 5 is destroyed, held only by made_, and the next id is
// 9: its record moves from key 5 to key 9 and the same object is returned as ad 9. Id 5 is then
// unknown to the books.
std::shared_ptr<FullScreenAd> SdkCore::MakeFullScreen(AdFormat format, const std::string& unitId) {
    std::shared_ptr<FullScreenAd> again;
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = ++nextObjectId_;
        for (const std::shared_ptr<FullScreenAd>& ad : made_) {
            // Only the SDK holds it: nobody can ask about its old id any more.
            if (ad->Format() != format || ad.use_count() != 1) continue;
            const auto old = records_.find(ad->Id());
            // One dropped without a destroy stays in the books for the leak check.
            if (old == records_.end() || !old->second.destroyed) continue;
            // Whatever its last other holder wrote is seen before it is made again.
            std::atomic_thread_fence(std::memory_order_acquire);
            auto node = records_.extract(old);
            // A map key can be changed only while the node is outside the map. The id was just
            // counted up, so the insert finds no entry in its way.
            node.key() = id;
            Record& record = node.mapped();
            record.destroyed = false;
            record.used = false;
            record.expired = false;
            records_.insert(std::move(node));
            // This copy raises the use count to 2, so no other load picks the same ad once the
            // lock is released.
            again = ad;
            break;
        }
        // Finds the record just moved to this id, or creates one for a new ad.
        Record& record = records_[id];
        record.format = format;
        record.unitId.assign(unitId);
        record.loaded = true;
    }
    if (again) {
        again->Reuse(AdObjectKey{}, id, unitId);
        return again;
    }
    std::shared_ptr<FullScreenAd> made;
    if (format == AdFormat::Rewarded) {
        made = std::make_shared<RewardedAd>(AdObjectKey{}, shared_from_this(), id, format, unitId);
    } else {
        made = std::make_shared<InterstitialAd>(AdObjectKey{}, shared_from_this(), id, format, unitId);
    }
    std::lock_guard lock(mutex_);
    // After Stop has emptied made_, adding an ad would close the circle between ad and core again,
    // with nobody left to break it.
    if (!stopping_) made_.push_back(made);
    return made;
}

SdkCore::Report* SdkCore::PostLoadLocked(AdFormat format, const std::string& unitId) {
    // Checked before the decision, so a load refused at shutdown uses up neither a scripted
    // outcome nor a random draw.
    if (stopping_) return nullptr;
    // The outcome is fixed when the load is asked for. A script added between the call and the
    // delivery applies to the next load.
    AdScript::LoadOutcome outcome = DecideLoadLocked(format, unitId);
    Report* report =
        PostLocked(outcome.fill ? ReportKind::Loaded : ReportKind::LoadFailed, 0, unitId, config_.loadLatencyMs);
    if (!report) return nullptr;
    report->format = format;
    report->error.code = outcome.error.code;
    // Copied for a fill as well, which clears any text left in the reused node; Deliver reads it
    // only for a failure.
    report->error.message.assign(outcome.error.message);
    return report;
}

template <class Loaded>
void SdkCore::LoadFullScreen(AdFormat format, const std::string& unitId, Loaded onResult, Loaded Report::*into) {
    // Has to come before the lock, since ReportMisuse takes it too.
    if (!onResult) {
        ReportMisuse(fmt::format("Ads: {} load of unit '{}' without a result callback was ignored.",
                                 AdFormatName(format), unitId));
        return;
    }
    std::lock_guard lock(mutex_);
    if (Report* report = PostLoadLocked(format, unitId)) report->*into = std::move(onResult);
}

void SdkCore::LoadRewarded(const std::string& unitId, const AdRequest&, RewardedAd::LoadCallback onResult) {
    LoadFullScreen(AdFormat::Rewarded, unitId, std::move(onResult), &Report::onRewardedLoaded);
}

void SdkCore::LoadInterstitial(const std::string& unitId, const AdRequest&, InterstitialAd::LoadCallback onResult) {
    LoadFullScreen(AdFormat::Interstitial, unitId, std::move(onResult), &Report::onInterstitialLoaded);
}

// --- showing --------------------------------------------------------------

bool SdkCore::CanShow(uint64_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find(id);
    if (it == records_.end() || stopping_) return false;
    const Record& r = it->second;
    // Does not ask whether another ad is on screen, so this can be true and Show still be refused
    // with AnotherAdShowing.
    return r.loaded && !r.destroyed && !r.used && !r.expired;
}

std::string SdkCore::DescribeLocked(uint64_t id) const {
    const auto it = records_.find(id);
    if (it == records_.end()) return fmt::format("unknown object {}", id);
    return fmt::format("{} {} of unit '{}'", ObjectName(it->second.format), id, it->second.unitId);
}

// Misuse is recorded but does not end the call: a rewarded ad without a callback is still shown,
// and a destroyed ad still gets its FailedToShow report through ShowLocked. The lines are logged
// after the lock is released.
void SdkCore::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    std::vector<std::string> misuse;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        Record& record = records_[ad->Id()];
        if (record.format == AdFormat::Rewarded && !onReward)
            misuse.push_back(fmt::format("Ads: {} was shown without a reward callback.", DescribeLocked(ad->Id())));
        if (record.destroyed) misuse.push_back(fmt::format("Ads: show of destroyed {}.", DescribeLocked(ad->Id())));
        ShowLocked(ad, record, std::move(onReward));
        misuses_.insert(misuses_.end(), misuse.begin(), misuse.end());
    }
    for (const std::string& line : misuse) engine::Log::Error(line);
}

// The first match names the error, so an ad both shown and destroyed reports AdDestroyed. The
// texts are literals, so the views stay valid. loaded is not tested, as MakeFullScreen sets it for
// each ad it makes.
std::optional<std::pair<AdErrorCode, std::string_view>> SdkCore::RefusalLocked(const Record& record) const {
    using Refusal = std::pair<AdErrorCode, std::string_view>;
    if (record.destroyed) return Refusal{AdErrorCode::AdDestroyed, "The ad has been destroyed."};
    if (record.used) return Refusal{AdErrorCode::AlreadyShown, "The ad has already been shown."};
    if (record.expired) return Refusal{AdErrorCode::NotReady, "The ad has expired; load a new one."};
    if (shown_) return Refusal{AdErrorCode::AnotherAdShowing, "Another full-screen ad is already showing."};
    return std::nullopt;
}

// A scripted outcome replaces the fail rate for this show, success included, and may also set
// whether the reward is granted. Otherwise reward stays empty and the config decides.
std::optional<std::string_view> SdkCore::NextShowFailureLocked(std::optional<bool>& reward) {
    if (!scriptedShows_.empty()) {
        AdScript::ShowOutcome outcome = std::move(scriptedShows_.front());
        scriptedShows_.pop_front();
        reward = outcome.reward;
        if (!outcome.failure) return std::nullopt;
        scriptedFailure_ = std::move(*outcome.failure);
        return std::string_view(scriptedFailure_);
    }
    // A rate of 0 makes no draw, so the seeded sequence of the loads is the same as if no ad had
    // been shown.
    if (config_.showFailRate > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < config_.showFailRate)
        return std::string_view("The ad failed to show.");
    return std::nullopt;
}

void SdkCore::FailToShowLocked(const std::shared_ptr<FullScreenAd>& ad, const Record& record, AdErrorCode code,
                               std::string_view message) {
    Report* report = PostLocked(ReportKind::FailedToShow, ad->Id(), record.unitId, config_.eventLatencyMs);
    if (!report) return;
    report->ad = ad;
    report->error.code = code;
    report->error.message.assign(message);
}

void SdkCore::ShowLocked(const std::shared_ptr<FullScreenAd>& ad, Record& record,
                         std::function<void(const Reward&)> onReward) {
    if (auto refusal = RefusalLocked(record)) return FailToShowLocked(ad, record, refusal->first, refusal->second);
    // Set after the refusals and before the failure check: an ad refused because another is
    // showing can be shown later, while one that failed to show is spent.
    record.used = true;
    std::optional<bool> reward;
    if (auto failure = NextShowFailureLocked(reward))
        return FailToShowLocked(ad, record, AdErrorCode::Internal, *failure);

    Shown shown;
    shown.ad = ad;
    shown.onReward = std::move(onReward);
    shown.format = record.format;
    shown.countdown =
        record.format == AdFormat::Rewarded ? config_.rewardedCountdownSeconds : config_.interstitialCloseDelaySeconds;
    shown.secondsLeft = shown.countdown;
    // A rewarded ad can always be closed; early, that forfeits the reward.
    shown.closeAvailable = record.format == AdFormat::Rewarded;
    shown.rewardGranted = reward.value_or(config_.rewardGranted);
    shown_ = std::move(shown);
    MirrorLocked();
    ++screenRevision_;
    // Posted before the countdown can finish. Opened and Reward have the same latency, so the
    // earlier post is delivered first even when both come from this call.
    if (Report* opened = PostLocked(ReportKind::Opened, ad->Id(), record.unitId, config_.eventLatencyMs)) {
        opened->ad = ad;
    }
    // A countdown of 0 or less would never be finished by Tick, which acts only on seconds left
    // above 0.
    if (shown_->countdown <= 0) FinishCountdownLocked();
}

// Needs shown_ to be set. Closing becomes possible for either format here, but only a rewarded ad
// with its reward granted goes on to post one, and rewardEarned keeps that to a single time.
void SdkCore::FinishCountdownLocked() {
    Shown& s = *shown_;
    ++screenRevision_;
    s.secondsLeft = 0;
    s.closeAvailable = true;
    if (s.format != AdFormat::Rewarded || !s.rewardGranted || s.rewardEarned) return;
    s.rewardEarned = true;
    // The reward comes once: its callback goes with the report.
    if (Report* report = PostLocked(ReportKind::Reward, s.ad->Id(), s.ad->UnitId(), config_.eventLatencyMs)) {
        report->onReward = std::move(s.onReward);
    }
}

void SdkCore::Tick(float unscaledDt) {
    if (!showing_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    // Written as a negated comparison so that a NaN step is rejected along with zero and negative
    // ones.
    if (!shown_ || !(unscaledDt > 0) || !std::isfinite(unscaledDt)) return;
    if (shown_->secondsLeft > 0) {
        ++screenRevision_;
        shown_->secondsLeft -= unscaledDt;
        // With 0.01 s left and a step of 0.016 s the countdown ends in this call. The return below
        // leaves the automatic close to the next one, so the finished state can be drawn for a
        // frame.
        if (shown_->secondsLeft <= 0) FinishCountdownLocked();
        return;
    }
    // Without a player the close comes one frame after the countdown.
    if (config_.autoClose) CloseLocked();
}

bool SdkCore::PressClose() {
    std::lock_guard lock(mutex_);
    // A rewarded ad passes this check from the start. Closed early, it never reaches
    // FinishCountdownLocked, so no reward is posted.
    if (!shown_ || !shown_->closeAvailable) return false;
    CloseLocked();
    return true;
}

void SdkCore::CloseLocked() {
    // Taken out before the reset, because the report still needs the ad and its ids.
    std::shared_ptr<FullScreenAd> ad = std::move(shown_->ad);
    shown_.reset();
    MirrorLocked();
    ++screenRevision_;
    if (Report* report = PostLocked(ReportKind::Closed, ad->Id(), ad->UnitId(), config_.eventLatencyMs)) {
        report->ad = std::move(ad);
    }
}

uint64_t SdkCore::ScreenRevision() const { return screenRevision_.load(std::memory_order_acquire); }

bool SdkCore::SwallowsTaps() const { return showing_.load(std::memory_order_acquire); }

// --- banners --------------------------------------------------------------

std::shared_ptr<BannerView> SdkCore::CreateBanner(const std::string& unitId, const AdSize& size, AdPosition position) {
    // The record exists before the view, so the view's id is known to the books from the start.
    // Size and position are not checked here; LoadBanner answers bad ones with a failed load. The
    // core keeps no share in the view beyond the reports queued for it.
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = ++nextObjectId_;
        Record& record = records_[id];
        record.format = AdFormat::Banner;
        record.unitId = unitId;
        record.size = size;
        record.position = position;
    }
    return std::make_shared<BannerView>(AdObjectKey{}, shared_from_this(), id, unitId, size, position);
}

void SdkCore::LoadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest&) {
    std::string misuse;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        Record& record = records_[banner->Id()];
        // Unlike a show of a destroyed ad, this posts no report; the misuse entry and the log line
        // are the only trace.
        if (record.destroyed) {
            misuse = fmt::format("Ads: load of destroyed {}.", DescribeLocked(banner->Id()));
            misuses_.push_back(misuse);
        } else {
            AdScript::LoadOutcome outcome;
            // Size and position are tested before DecideLoadLocked, so a banner that cannot be
            // laid out does not use up a scripted outcome.
            if (!record.size.IsValid()) {
                outcome = AdScript::LoadOutcome::Fail("The banner size is not valid.", AdErrorCode::InvalidRequest);
            } else if (!IsValidAdPosition(record.position)) {
                outcome = AdScript::LoadOutcome::Fail(
                    fmt::format("Banner position {} is not one of 0 to 6.", static_cast<int>(record.position)),
                    AdErrorCode::InvalidRequest);
            } else {
                outcome = DecideLoadLocked(AdFormat::Banner, record.unitId);
            }
            const ReportKind kind = outcome.fill ? ReportKind::BannerLoaded : ReportKind::BannerLoadFailed;
            if (Report* report = PostLocked(kind, banner->Id(), record.unitId, config_.loadLatencyMs)) {
                report->banner = banner;
                report->error.code = outcome.error.code;
                report->error.message.assign(outcome.error.message);
            }
        }
    }
    if (!misuse.empty()) engine::Log::Error(misuse);
}

// --- books ----------------------------------------------------------------

void SdkCore::Destroy(uint64_t id) {
    std::string misuse;
    {
        std::lock_guard lock(mutex_);
        Record& record = records_[id];
        if (record.destroyed) {
            misuse = fmt::format("Ads: {} destroyed twice.", DescribeLocked(id));
            misuses_.push_back(misuse);
        } else {
            // The record is marked, not erased: that is how a second destroy is noticed and how
            // MakeFullScreen knows the ad may be made again. Reports already queued for the ad
            // stay queued.
            record.destroyed = true;
            ++screenRevision_;
            // Destroyed on screen: the overlay goes without a closed event.
            if (shown_ && shown_->ad->Id() == id) {
                shown_.reset();
                MirrorLocked();
            }
        }
    }
    if (!misuse.empty()) engine::Log::Error(misuse);
}

bool SdkCore::IsDestroyed(uint64_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = records_.find(id);
    return it != records_.end() && it->second.destroyed;
}

void SdkCore::ReportMisuse(const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        misuses_.push_back(message);
    }
    engine::Log::Error(message);
}

size_t SdkCore::MisuseCount() const {
    std::lock_guard lock(mutex_);
    return misuses_.size();
}

std::vector<std::string> SdkCore::Misuses() const {
    std::lock_guard lock(mutex_);
    return misuses_;
}

std::vector<AliveAdObject> SdkCore::AliveObjects() const {
    std::lock_guard lock(mutex_);
    std::vector<AliveAdObject> alive;
    // Lists banners and full-screen ads in id order. An object let go without a destroy is still
    // here, since only Destroy sets the flag.
    for (const auto& [id, record] : records_) {
        if (!record.destroyed) alive.push_back({id, record.format, record.unitId});
    }
    return alive;
}

// --- the screen -----------------------------------------------------------

AdPresentation SdkCore::Presentation(const ScreenMetrics& screen) const {
    AdPresentation p;
    Presentation(screen, p);
    return p;
}

// Read every frame while an ad counts down: every field is assigned over the
// last frame's, so the texts and the banner list need no new memory.
void SdkCore::Presentation(const ScreenMetrics& screen, AdPresentation& p) const {
    std::lock_guard lock(mutex_);
    p.swallowsTaps = false;
    if (shown_) {
        // The overlay is built from cardRoom, where the last one was parked at its close, so its
        // strings start with the memory they had then.
        FullScreenOverlay& o = p.fullScreen ? *p.fullScreen : p.fullScreen.emplace(std::move(p.cardRoom));
        o.format = shown_->format;
        o.adId = shown_->ad->Id();
        o.unitId = shown_->ad->UnitId();
        o.title = FullScreenOverlay::kTitle;
        o.testAd = TestAdUnits::FormatOf(o.unitId).has_value();
        o.secondsLeft = std::max(0.0f, shown_->secondsLeft);
        o.countdownSeconds = shown_->countdown;
        o.closeAvailable = shown_->closeAvailable;
        o.rewardEarned = shown_->rewardEarned;
        p.swallowsTaps = true;
    } else if (p.fullScreen) {
        p.cardRoom = std::move(*p.fullScreen);
        p.fullScreen.reset();
    }
    // Counts the strips written so far. Existing entries are overwritten in place, the list grows
    // only when it is too short, and the resize at the end cuts off leftovers of a longer list.
    size_t count = 0;
    for (const auto& [id, record] : records_) {
        if (record.format != AdFormat::Banner || !record.loaded || record.destroyed) continue;
        if (count == p.banners.size()) p.banners.emplace_back();
        BannerStrip& strip = p.banners[count++];
        strip.bannerId = id;
        strip.unitId = record.unitId;
        strip.size = record.size;
        strip.position = record.position;
        const int w = record.size.WidthPxOn(screen);
        const int h = record.size.HeightPxOn(screen);
        strip.rect = PlaceBanner(w, h, record.position, screen);
        strip.fitsScreen = w <= screen.width && h <= screen.height;
        strip.testAd = TestAdUnits::FormatOf(record.unitId).has_value();
    }
    p.banners.resize(count);
}

// --- waiting and the script ---------------------------------------------

bool SdkCore::PendingUpToLocked(Clock::time_point until, uint64_t seqLimit) const {
    // A report being delivered is in neither queue, so it has to be asked about on its own.
    if (deliveringSeq_ && *deliveringSeq_ < seqLimit) return true;
    for (const auto& [key, report] : due_) {
        // due_ is sorted by time, so everything after this entry is due later still.
        if (key.first > until) break;
        if (report.seq < seqLimit) return true;
    }
    return false;
}

bool SdkCore::IsQueuedLocked(uint64_t seq) const {
    if (deliveringSeq_ == seq) return true;
    // A full scan, as due_ is sorted by time and not by seq.
    return std::any_of(due_.begin(), due_.end(), [seq](const auto& entry) { return entry.second.seq == seq; });
}

void SdkCore::Flush() {
    if (OnWorker()) {
        ReportMisuse("Ads: Flush was called from the SDK's own thread and would never return; ignored.");
        return;
    }
    if (waiting_.load(std::memory_order_acquire) == 0) return;
    std::unique_lock lock(mutex_);
    while (!held_.empty()) QueueDueLocked(held_.extract(held_.begin()));
    MirrorLocked();
    // Read after the held reports were queued, so their due times are not past it. Reports whose
    // latency has not run out by now are not waited for.
    const Clock::time_point until = Clock::now();
    // Leaves out what handlers post during the flush; otherwise a handler that keeps loading could
    // keep Flush from returning.
    const uint64_t seqLimit = nextSeq_;
    WaitLocked(lock, [&] { return stopping_ || !PendingUpToLocked(until, seqLimit); });
}

bool SdkCore::WaitIdle(std::chrono::milliseconds timeout) {
    if (OnWorker()) {
        ReportMisuse("Ads: WaitIdle was called from the SDK's own thread; ignored.");
        return false;
    }
    std::unique_lock lock(mutex_);
    // Held reports do not count, so in scripted mode this can succeed while some still wait for
    // release. It waits for reports not yet due as well, up to the timeout.
    return WaitLocked(
        lock, [&] { return stopping_ || (due_.empty() && !deliveringSeq_); }, Clock::now() + timeout);
}

std::thread::id SdkCore::WorkerThread() const { return workerId_; }

void SdkCore::ScriptLoad(std::optional<std::string> unitId, AdScript::LoadOutcome outcome) {
    std::lock_guard lock(mutex_);
    if (unitId) {
        scriptedLoads_[*unitId].push_back(std::move(outcome));
    } else {
        scriptedAnyLoads_.push_back(std::move(outcome));
    }
}

void SdkCore::ScriptShow(AdScript::ShowOutcome outcome) {
    std::lock_guard lock(mutex_);
    // Used up in order, one by each show that RefusalLocked lets through; a refused show leaves
    // the queue as it is.
    scriptedShows_.push_back(std::move(outcome));
}

void SdkCore::Expire(uint64_t id) {
    std::lock_guard lock(mutex_);
    // Affects only a show still to come: an ad already on screen runs on. An unknown id is
    // ignored.
    if (auto it = records_.find(id); it != records_.end()) it->second.expired = true;
}

std::vector<AdScript::HeldReport> SdkCore::Held() const {
    std::lock_guard lock(mutex_);
    std::vector<AdScript::HeldReport> held;
    for (const auto& [key, r] : held_) held.push_back({r.seq, r.kind, r.objectId, r.unitId});
    return held;
}

bool SdkCore::ReleaseFirst(std::optional<ReportKind> kind) {
    if (OnWorker()) {
        ReportMisuse("Ads: a held report was released from the SDK's own thread; ignored.");
        return false;
    }
    std::unique_lock lock(mutex_);
    // held_ is in posting order, so this finds the oldest report of the wanted kind, or the oldest
    // of all when no kind is given.
    const auto it =
        std::find_if(held_.begin(), held_.end(), [&](const auto& held) { return !kind || held.second.kind == *kind; });
    if (it == held_.end()) return false;
    const uint64_t seq = it->second.seq;
    QueueDueLocked(held_.extract(it));
    // Returns once the handler has finished, not merely when the report was queued, so a test can
    // check the effects on the next line. The wait goes by seq, because the move gave the report a
    // new key.
    WaitLocked(lock, [&] { return stopping_ || !IsQueuedLocked(seq); });
    return true;
}

}  // namespace services::ads
