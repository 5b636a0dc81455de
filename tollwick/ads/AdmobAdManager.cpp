/*
 * Keeps one advertisement manager alive across scenes, loads its formats as scenes change and
 * reports the outcome of full-screen shows through a callback. Initialize waits for a scene at or
 * past a configured index and then creates the manager, which turns scene loads into load
 * requests. A show takes a numbered ShowRecord, lists it in openAnswers_ and hooks the SDK's
 * reports to it. OnUpdate walks that list and answers false for shows that ran past their deadline
 * or that the watchdog calls late. Settings, disable flags and the live instance are statics,
 * which ResetStatics puts back.
 */
#include "tollwick/ads/AdmobAdManager.h"

#include <chrono>

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/SceneManager.h"
#include "services/ads/AdSdk.h"

namespace Tollwick::AdmobAdManager {

using services::ads::AdError;
using services::ads::AdSdk;
using services::ads::InterstitialAd;
using services::ads::Reward;
using services::ads::RewardedAd;

namespace {

// Empty until Initialize has run, and still empty after it when the asset is missing. Read it
// through Settings(), which copes with both.
engine::Ref<AdmobAdSettings> settings;
std::unique_ptr<AdmobAdSettings> emptySettings;  // when the asset is missing
std::atomic<bool> interstitialAdsDisabled{false};
std::atomic<bool> bannerAdsDisabled{false};
engine::Ref<AdmobAdManager> instance;
engine::ListenerId initializationListener = 0;
// A listener left in an engine that has gone does nothing: it checks the
// start-up it belongs to.
unsigned initialization = 0;
// Advertisements that opened in this process, for the run summary.
std::atomic<long long> rewardedOpened{0};
std::atomic<long long> interstitialOpened{0};

}  // namespace

// ------------------------------------------------------------- start-up

void AdmobAdManager::Initialize() {
    settings = engine::Resources::Load<AdmobAdSettings>("AdmobAdSettings");
    if (!settings) {
        engine::Log::Error("AdmobAdSettings not found; the ad manager runs with empty settings and loads nothing.");
    }
    // The listener keeps its own number. If mine is 1 and the counter moves to 2, by a start-up
    // that finished, a reset or another Initialize, the old listener does nothing from then on.
    const unsigned mine = ++initialization;
    initializationListener = engine::Engine::Current().Scenes().activeSceneChanged.AddListener(
        [mine](const engine::Scene& previous, const engine::Scene& next) {
            if (mine == initialization) OnActiveSceneChanged_Initialization(previous, next);
        });
}

void AdmobAdManager::OnActiveSceneChanged_Initialization(const engine::Scene&, const engine::Scene& next) {
    // The listener stays in place until a scene is far enough along. With initializationScene at
    // 1, scene 0 is passed over, and scene 1 or scene 3 creates the manager.
    if (next.buildIndex < Settings().initializationScene) return;
    engine::Engine::Current().Scenes().activeSceneChanged.RemoveListener(initializationListener);
    initializationListener = 0;
    ++initialization;  // at most one clone, even if the removal came too late for this raise
    if (engine::Template* manager = engine::Resources::LoadTemplate("AdmobAdManager")) {
        manager->Instantiate();
        return;
    }
    // Without the template the component is added to a bare object, so advertisements still work
    // with whatever Settings() returns.
    engine::Log::Error("The AdmobAdManager template was not found; an ad manager is made without it.");
    engine::Engine::Current().CreateObject("AdmobAdManager")->AddComponent<AdmobAdManager>();
}

AdmobAdManager* AdmobAdManager::Current() { return instance.Get(); }

long long AdmobAdManager::RewardedAdsOpened() { return rewardedOpened.load(); }
long long AdmobAdManager::InterstitialAdsOpened() { return interstitialOpened.load(); }

// These two only set flags, which OnSceneLoaded reads before its own requests. An advertisement
// already loaded or on screen is not touched here.
void AdmobAdManager::DisableInterstitialAds() { interstitialAdsDisabled.store(true); }
void AdmobAdManager::DisableBannerAds() { bannerAdsDisabled.store(true); }
bool AdmobAdManager::InterstitialAdsDisabled() { return interstitialAdsDisabled.load(); }
bool AdmobAdManager::BannerAdsDisabled() { return bannerAdsDisabled.load(); }

// Always returns a usable object, so callers need no null check. The empty one is made on first
// need and kept until ResetStatics, which ends any reference still held to it.
AdmobAdSettings& AdmobAdManager::Settings() {
    if (AdmobAdSettings* s = settings.Get()) return *s;
    if (!emptySettings) emptySettings = std::make_unique<AdmobAdSettings>();
    return *emptySettings;
}

namespace {

// A steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// only differences between two readings mean anything.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

AdmobAdManager::Clock loadClock = WallSeconds;

}  // namespace

// A null clock brings back the default, so OnUpdate can call loadClock unchecked.
void AdmobAdManager::SetLoadClock(Clock clock) { loadClock = clock ? clock : WallSeconds; }

// Raising the start-up number silences a scene listener that was never removed. The two counts of
// opened advertisements are left alone, because they run for the whole process.
void AdmobAdManager::ResetStatics() {
    loadClock = WallSeconds;
    settings.Reset();
    emptySettings.reset();
    interstitialAdsDisabled.store(false);
    bannerAdsDisabled.store(false);
    instance.Reset();
    initializationListener = 0;
    ++initialization;
}

// ------------------------------------------------------------ lifecycle

void AdmobAdManager::OnCreated() {
    // The first manager wins. A later one leaves before isInstance_ is set, so its OnStart and
    // OnDestroyed return at once and cannot disturb the live one's listener, banner or open
    // answers.
    if (AdmobAdManager* live = instance.Get(); live && live != this) {
        // A second manager gives up its component only; its object stays.
        engine::Destroy(this);
        return;
    }
    instance = this;
    isInstance_ = true;
    engine::DontDestroyOnLoad(&Owner());
    const AdmobAdSettings& s = Settings();
    // A full-screen ad that fails to show waits for the next trigger to load again.
    interstitialAd = std::make_shared<FullScreenAdSlot<InterstitialAd>>("Interstitial", s.InterstitialAdId(), false);
    rewardedAd = std::make_shared<FullScreenAdSlot<RewardedAd>>("Rewarded", s.RewardedAdId());
    // Room is made up front so that the lists need not grow while shows are running, up to
    // SHOW_ROOM entries.
    openAnswers_.reserve(SHOW_ROOM);
    dueScratch_.reserve(SHOW_ROOM);
    lateShows_.reserve(SHOW_ROOM);
    ShowRecord::Reserve(SHOW_ROOM);
}

void AdmobAdManager::OnStart() {
    if (!isInstance_) return;
    if (AdSdk* sdk = AdSdk::Current()) {
        sdk->Initialize([](const services::ads::InitializationStatus&) {});
    } else {
        engine::Log::Error("The ad manager found no ad SDK running; no advertisement will load.");
    }
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    // The active scene was loaded before the listener below exists, so it is handled by hand.
    // Without this the first scene would request no advertisements.
    if (const engine::Scene* active = scenes.ActiveScene()) OnSceneLoaded(*active);
    sceneLoadedListener_ = scenes.sceneLoaded.AddListener([this](const engine::Scene& scene) { OnSceneLoaded(scene); });
}

// Runs the load timeouts and settles shows that have waited too long. With nothing loading and no
// answer open it returns before reading a clock.
void AdmobAdManager::OnUpdate() {
    const bool loading = (interstitialAd && interstitialAd->Loading()) || (rewardedAd && rewardedAd->Loading());
    if (!loading && openAnswers_.empty()) return;
    // Two clocks are in use: load timeouts follow loadClock, which can be replaced, while show
    // deadlines follow the engine's unscaled time. Values from one must not be compared with the
    // other.
    const double loadNow = loadClock();
    if (interstitialAd) interstitialAd->CheckLoadTimeout(loadNow);
    if (rewardedAd) rewardedAd->CheckLoadTimeout(loadNow);
    const double now = engine::Time::UnscaledNow();
    if (openAnswers_.empty()) return;
    // Answer outside the walk: a callback may ask for the next show at once.
    dueScratch_.clear();
    lateShows_.clear();
    // An entry leaves the list for one of three reasons: its request is over or answered, its
    // deadline has come, or its watchdog calls it late. Only the last two still need an answer, so
    // only they are copied to dueScratch_.
    std::erase_if(openAnswers_, [&](const OpenAnswer& open) {
        if (!open.Current() || open.record->Answer().Answered()) return true;
        if (open.deadline && now >= *open.deadline) {
            dueScratch_.push_back(open);
            return true;
        }
        // Late entries go on both lists, since the show has to be given up as well as answered. A
        // passed deadline needs only the answer, as the close that set it has already finished the
        // show.
        if (open.watched && open.record->Watch().Late(now)) {
            lateShows_.push_back(open);
            dueScratch_.push_back(open);
            return true;
        }
        return false;
    });
    // Only the main thread hands records on: these are still their requests'.
    for (const OpenAnswer& late : lateShows_) late.record->Watch().GiveUp();
    // Runs after every late show was given up, so a callback that asks for the next show finds its
    // format free again.
    for (const OpenAnswer& due : dueScratch_) due.record->Answer().Give(false);
    dueScratch_.clear();
    lateShows_.clear();
}

void AdmobAdManager::OnDestroyed() {
    // A duplicate that gave up in OnCreated owns nothing to take down.
    if (!isInstance_) return;
    // Zero means no listener was added, as when the manager goes before OnStart.
    if (sceneLoadedListener_) engine::Engine::Current().Scenes().sceneLoaded.RemoveListener(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
    DestroyBanner();
    // A load still in flight may land after this: the slots destroy it then.
    if (interstitialAd) interstitialAd->Close();
    if (rewardedAd) rewardedAd->Close();
    // Nothing will answer these any more.
    std::vector<OpenAnswer> open;
    // Swapped out first because a callback may ask for another show, which would append to
    // openAnswers_ and upset a walk over it.
    open.swap(openAnswers_);
    for (const OpenAnswer& entry : open) {
        // A record can since have been handed to a newer request. Current() keeps this from
        // answering that one by mistake.
        if (entry.Current()) entry.record->Answer().Give(false);
    }
    if (instance.Get() == this) instance.Reset();
}

// ---------------------------------------------------------- scene loads

void AdmobAdManager::OnSceneLoaded(const engine::Scene& scene) {
    const AdmobAdSettings& s = Settings();
    if (s.loadInterstitialAdOnEverySceneLoad && !interstitialAdsDisabled.load()) RequestAndLoadInterstitialAd();
    if (s.loadRewardedAdOnEverySceneLoad) RequestAndLoadRewardedAd();
    if (!s.displayBannerdOnEveryScene) {
        const auto& paths = s.bannerIncludedScenePaths;
        // The path must match exactly. With an empty list and the every-scene setting off, no
        // scene gets a banner and any held one is taken down.
        if (std::find(paths.begin(), paths.end(), scene.path) == paths.end()) {
            DestroyBanner();
            return;
        }
    }
    // A banner already held is carried into the next scene and not requested again.
    if (!bannerView && !bannerAdsDisabled.load()) RequestAndLoadBanner();
}

// ---------------------------------------------------------------- loads

void AdmobAdManager::RequestAndLoadBanner() {
    const AdmobAdSettings& s = Settings();
    DestroyBanner();  // a held one would stay up for ever, out of reach
    // The position is cast straight from the settings, so its stored values have to line up with
    // the SDK's AdPosition.
    bannerView = services::ads::BannerView::Create(s.BannerAdId(), AdSizeFor(s.bannerSize),
                                                   static_cast<services::ads::AdPosition>(s.bannerPosition));
    // When no view could be made bannerView stays empty, so the next scene load that wants a
    // banner tries again.
    if (!bannerView) return;
    bannerView->Loaded().Add([] {});
    bannerView->Load(GetAdRequest());
}

void AdmobAdManager::RequestAndLoadRewardedAd() {
    if (rewardedAd) rewardedAd->Load();
}

void AdmobAdManager::RequestAndLoadInterstitialAd() {
    if (interstitialAd) interstitialAd->Load();
}

void AdmobAdManager::DestroyRewardedAd() {
    if (rewardedAd) rewardedAd->DestroyHeld();
}

void AdmobAdManager::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->DestroyHeld();
}

void AdmobAdManager::DestroyBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// ------------------------------------------------------------ showing

int AdmobAdManager::LevelsToShowInterstitialAd() const { return Settings().levelsToShowInterstitialAd; }

// The slots exist only once OnCreated has accepted this manager, so these queries test for an
// empty slot first and then report nothing ready, held or loading.
bool AdmobAdManager::IsRewardedAdReady() const { return rewardedAd && rewardedAd->Ready(); }

std::shared_ptr<InterstitialAd> AdmobAdManager::InterstitialAdHeld() const {
    return interstitialAd ? interstitialAd->Held() : nullptr;
}

std::shared_ptr<RewardedAd> AdmobAdManager::RewardedAdHeld() const { return rewardedAd ? rewardedAd->Held() : nullptr; }

bool AdmobAdManager::InterstitialAdLoading() const { return interstitialAd && interstitialAd->Loading(); }

bool AdmobAdManager::RewardedAdLoading() const { return rewardedAd && rewardedAd->Loading(); }

// Starts a rewarded show and reports through callback whether the reward was earned. Closing is
// not an answer in itself, because the reward report may still follow it. AwaitLateReward then
// sets a time limit for it.
void AdmobAdManager::ShowRewardedAdIfLoaded(engine::BoolCallback callback) {
    const std::shared_ptr<RewardedAd> ad = RewardedAdHeld();
    // Nothing to show, or one already on screen: false at once, as the
    // full-screen twin answers.
    if (!ad || !ad->CanShow() || !rewardedAd->BeginShow()) {
        if (callback) callback(false);
        return;
    }
    // Whichever comes first, the SDK's end of the show or the watchdog, puts
    // the format back; the other then finds nothing to do.
    ShowRecord* record = &ShowRecord::Take(std::move(callback), engine::Time::UnscaledNow(), rewardedAd);
    const uint64_t number = record->Number();
    // Listed before Show is called, so the watchdog covers the show even if the SDK never reports
    // back.
    openAnswers_.push_back({record, number, std::nullopt, true});
    // The handlers capture the record and its number, never this, so they can run after the
    // manager has gone. The number ties a report to its own request, since records are used again.
    ad->Opened().Add([record, number] {
        record->With(number, [](ShowRecord& show) { show.Watch().MarkOpened(); });
        ++rewardedOpened;
        engine::Log::Info("Rewarded ad opening.");
    });
    ad->FailedToShow().Add([record, number](const AdError&) {
        record->With(number, [](ShowRecord& show) {
            // Finish returns false when the show is already over, for example because the watchdog
            // gave it up. The report then does nothing.
            if (!show.Watch().Finish(false)) return;
            engine::Log::Warning("Rewarded ad failed to show.");
            show.Answer().Give(false);
        });
    });
    ad->Closed().Add([record, number] {
        record->With(number, [record, number](ShowRecord& show) {
            if (!show.Watch().Finish(true)) return;
            engine::Log::Info("Rewarded ad closed.");
            if (!show.Answer().Answered()) {
                // Posted to the main thread because AwaitLateReward changes openAnswers_, the list
                // OnUpdate walks.
                engine::MainThreadQueue::Post([record, number] { AwaitLateReward(record, number); });
            }
        });
    });
    ad->Show(
        [record, number](const Reward&) { record->With(number, [](ShowRecord& show) { show.Answer().Give(true); }); });
}

// Gives a closed show REWARD_GRACE_SECONDS more for its reward. If the reward comes in that time
// the answer is true and OnUpdate drops the entry; otherwise OnUpdate answers false at the
// deadline.
void AdmobAdManager::AwaitLateReward(ShowRecord* record, uint64_t number) {
    // The post may run late: by now the reward can have arrived, or the record can belong to
    // another request.
    if (record->Number() != number || record->Answer().Answered()) return;
    AdmobAdManager* manager = Current();
    // With no manager there is no OnUpdate to watch a deadline, so the answer is given now.
    if (!manager) {
        record->Answer().Give(false);
        return;
    }
    const double deadline = engine::Time::UnscaledNow() + REWARD_GRACE_SECONDS;
    for (OpenAnswer& open : manager->openAnswers_) {
        if (open.record == record && open.number == number) {
            open.deadline = deadline;
            return;
        }
    }
    // No entry was found, so one is added for the deadline alone. It is unwatched, as the show
    // itself has ended.
    manager->openAnswers_.push_back({record, number, deadline, false});
}

// Starts an interstitial and answers true once it closes, with no wait for a reward. If it cannot
// show, the answer is false at once and a fresh one is requested for the next trigger.
void AdmobAdManager::ShowInterstitialAdIfLoaded(engine::BoolCallback callback) {
    const std::shared_ptr<InterstitialAd> ad = InterstitialAdHeld();
    if (!ad || !ad->CanShow() || !interstitialAd->BeginShow()) {
        // The callback runs before the slot is looked at, so Showing() below also sees a show that
        // the callback itself began.
        if (callback) callback(false);
        // The one on screen, if any, is left alone: its close reloads.
        if (interstitialAd && !interstitialAd->Showing()) {
            // A held advertisement that cannot show is dropped first, so the load starts with an
            // empty slot.
            DestroyInterstitialAd();
            RequestAndLoadInterstitialAd();
        }
        return;
    }
    ShowRecord* record = &ShowRecord::Take(std::move(callback), engine::Time::UnscaledNow(), interstitialAd);
    const uint64_t number = record->Number();
    openAnswers_.push_back({record, number, std::nullopt, true});
    ad->Opened().Add([record, number] {
        record->With(number, [](ShowRecord& show) { show.Watch().MarkOpened(); });
        ++interstitialOpened;
        engine::Log::Info("Interstitial ad opening.");
    });
    ad->Closed().Add([record, number] {
        record->With(number, [](ShowRecord& show) {
            // Only the first end of a show counts. A close that arrives after the watchdog gave up
            // must not answer again.
            if (!show.Watch().Finish(true)) return;
            show.Answer().Give(true);
        });
    });
    ad->FailedToShow().Add([record, number](const AdError&) {
        record->With(number, [](ShowRecord& show) {
            if (!show.Watch().Finish(false)) return;
            engine::Log::Warning("Interstitial ad failed to show.");
            show.Answer().Give(false);
        });
    });
    ad->Show();
}

// The methods are registered under strings, so renaming one in C++ does not change the name that
// data looks up.
void AdmobAdManager::Register() {
    engine::TypeRegistry::Register<AdmobAdManager>("AdmobAdManager")
        .Method("RequestAndLoadBanner", &AdmobAdManager::RequestAndLoadBanner)
        .Method("RequestAndLoadRewardedAd", &AdmobAdManager::RequestAndLoadRewardedAd)
        .Method("RequestAndLoadInterstitialAd", &AdmobAdManager::RequestAndLoadInterstitialAd);
}

}  // namespace Tollwick::AdmobAdManager
