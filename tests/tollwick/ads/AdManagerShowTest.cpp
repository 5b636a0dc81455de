// Event orders of the two full-screen formats against the answers table:
// each show request gets exactly one answer, whatever order the SDK reports in.

#include <functional>

#include "AdsWorld.h"
#include "engine/core/HeapCounter.h"
#include "tests/support/Allocations.h"

using namespace adsworld;
using Kind = services::ads::AdScript::ReportKind;
using services::ads::AdScript;
using services::ads::TestAdUnits;

namespace {

// Plays the SDK's reports for a full-screen show in chosen orders and checks that each request is
// answered once. A case may set the outcome of the next show, then the request is made and Play
// walks through the steps, moving SDK time with Tick, releasing reports one by one and running
// engine frames for the grace period. The answers, log lines, reloads and open requests are
// compared at the end. Further tests cover threads, repeated requests, scene loads, the manager's
// end and memory use.
enum class Step {
    Countdown,  // the countdown runs out (a rewarded ad then has its reward to give)
    Close,      // the player presses the close control
    Opened,     // the SDK's reports, released one by one
    Reward,
    Closed,
    FailedToShow,
    HalfGrace,  // half the grace period of real frames
    PastGrace,  // more than the grace period
    ExpectUnanswered,
};

struct ShowCase {
    const char* name;
    // Empty leaves the SDK's normal show in place; a value replaces the outcome of the next show
    // only.
    std::optional<AdScript::ShowOutcome> outcome;
    std::vector<Step> steps;
    // The full list of answers in order, so a missing or a second answer fails the comparison as
    // surely as a wrong one.
    std::vector<bool> answers;
    std::vector<std::string> logLines;  // each exactly once
    // Counted with HeldFor, which also counts reports still waiting for the unit. A case must
    // therefore release its show's reports, or they would pass for reloads.
    size_t reloadsAfter;                // loads of the format asked for by the end
};

inline void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// The base carries the parameter interface for the two suites below, and plain TEST_F tests use it
// too. That works as long as those never call GetParam, which needs a parameterised test.
class AdShow : public AdsWorld, public testing::WithParamInterface<ShowCase> {
protected:
    void Ready() { EnterGameWithAdsLoaded(); }

    // Each release must find a report of its kind waiting, so a case fails at the step where its
    // order is not one the SDK can produce.
    void Play(const std::vector<Step>& steps) {
        for (Step step : steps) {
            switch (step) {
                case Step::Countdown: sdk_->Tick(5.5f); break;
                case Step::Close: EXPECT_TRUE(sdk_->PressClose()); break;
                case Step::Opened: EXPECT_TRUE(sdk_->Script().Release(Kind::Opened)); break;
                case Step::Reward: EXPECT_TRUE(sdk_->Script().Release(Kind::Reward)); break;
                case Step::Closed: EXPECT_TRUE(sdk_->Script().Release(Kind::Closed)); break;
                case Step::FailedToShow: EXPECT_TRUE(sdk_->Script().Release(Kind::FailedToShow)); break;
                case Step::HalfGrace: RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS * 0.5f); break;
                // The extra 0.2 seconds puts the run clearly past the deadline, however the frames
                // divide the time.
                case Step::PastGrace: RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS + 0.2f); break;
                // Catches an answer given before the grace period is over. In the case closed
                // before the countdown ran, an early false would otherwise look just like the
                // right one at the end.
                case Step::ExpectUnanswered: EXPECT_TRUE(answers_.Values().empty()); break;
            }
        }
    }

    void ExpectLines(const std::vector<std::string>& lines) {
        for (const auto& line : lines) EXPECT_EQ(log_->Count(line), 1u) << line;
    }
};

// Separate fixtures let each format have its own test body and its own list of cases.
class RewardedShow : public AdShow {};
class InterstitialShow : public AdShow {};

}  // namespace

TEST_P(RewardedShow, AnswersOnceInEveryEventOrder) {
    const ShowCase& c = GetParam();
    Ready();
    // Without a ready ad the request would answer false inside the call, and the steps after it
    // would test nothing.
    ASSERT_TRUE(Manager().IsRewardedAdReady());
    // Set before the request, since it applies to the next show.
    if (c.outcome) sdk_->Script().NextShow(*c.outcome);
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    EXPECT_TRUE(answers_.Values().empty()) << "a shown ad answers later, never inside the call";
    Play(c.steps);
    EXPECT_EQ(answers_.Values(), c.answers);
    ExpectLines(c.logLines);
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), c.reloadsAfter);
    // An answer list can look right while a request is still kept open; a count of 0 shows that
    // the manager has let go of it.
    EXPECT_EQ(Manager().OpenAnswerCount(), 0u);
}

// The close starts the grace period. A reward after half of it still gives true, and the run past
// the end then checks that no false follows. When the period ends first, the answer is false, and
// the late reward must not add a true. A rewarded ad that fails to show is reloaded at once,
// unlike an interstitial.
INSTANTIATE_TEST_SUITE_P(
    EventOrders, RewardedShow,
    testing::Values(ShowCase{"RewardThenClose",
                             std::nullopt,
                             {Step::Opened, Step::Countdown, Step::Reward, Step::Close, Step::Closed, Step::PastGrace},
                             {true},
                             {"Rewarded ad opening.", "Rewarded ad closed."},
                             1},
                    ShowCase{"CloseThenLateRewardInsideGrace",
                             std::nullopt,
                             {Step::Opened, Step::Countdown, Step::Close, Step::Closed, Step::HalfGrace,
                              Step::ExpectUnanswered, Step::Reward, Step::PastGrace},
                             {true},
                             {"Rewarded ad opening.", "Rewarded ad closed."},
                             1},
                    ShowCase{"CloseThenRewardAfterGraceIsTooLate",
                             std::nullopt,
                             {Step::Opened, Step::Countdown, Step::Close, Step::Closed, Step::PastGrace, Step::Reward,
                              Step::PastGrace},
                             {false},
                             {"Rewarded ad closed."},
                             1},
                    ShowCase{"CloseBeforeTheCountdownRan",
                             std::nullopt,
                             {Step::Opened, Step::Close, Step::Closed, Step::HalfGrace, Step::ExpectUnanswered,
                              Step::PastGrace},
                             {false},
                             {"Rewarded ad opening.", "Rewarded ad closed."},
                             1},
                    ShowCase{"WatchedButNoRewardGiven",
                             AdScript::ShowOutcome::OpenWithoutReward(),
                             {Step::Opened, Step::Countdown, Step::Close, Step::Closed, Step::PastGrace},
                             {false},
                             {"Rewarded ad closed."},
                             1},
                    ShowCase{"FailedToShow",
                             AdScript::ShowOutcome::Fail("The screen is busy."),
                             {Step::FailedToShow, Step::PastGrace},
                             {false},
                             {"Rewarded ad failed to show."},
                             1}),
    [](const testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_P(InterstitialShow, AnswersOnceInEveryEventOrder) {
    const ShowCase& c = GetParam();
    Ready();
    if (c.outcome) sdk_->Script().NextShow(*c.outcome);
    Manager().ShowInterstitialAdIfLoaded(answers_.Callback());
    EXPECT_TRUE(answers_.Values().empty());
    // Both interstitial cases also run past the rewarded grace period, so a stray second answer
    // has time to turn up.
    Play(c.steps);
    EXPECT_EQ(answers_.Values(), c.answers);
    ExpectLines(c.logLines);
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), c.reloadsAfter);
    EXPECT_EQ(Manager().OpenAnswerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EventOrders, InterstitialShow,
                         testing::Values(ShowCase{"OpenedThenClosed",
                                                  std::nullopt,
                                                  {Step::Opened, Step::Close, Step::Closed, Step::PastGrace},
                                                  {true},
                                                  {"Interstitial ad opening."},
                                                  1},
                                         // Not reloaded until the next trigger.
                                         ShowCase{"FailedToShow",
                                                  AdScript::ShowOutcome::Fail("The screen is busy."),
                                                  {Step::FailedToShow, Step::PastGrace},
                                                  {false},
                                                  {"Interstitial ad failed to show."},
                                                  0}),
                         [](const testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(AdShow, RewardComesOnTheSdkThreadAndTheCloseReloads) {
    Ready();
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // The reward is released before the player closes the ad, and it alone is enough for the
    // answer; the close then only leads to the reload.
    sdk_->Tick(5.5f);
    sdk_->Script().ReleaseAll();
    ASSERT_EQ(answers_.Values(), std::vector<bool>{true});
    // The callback runs on the SDK's worker thread, so code that passes an answer callback must
    // not count on being on the main thread.
    EXPECT_EQ(answers_.Threads()[0], sdk_->WorkerThread());
    EXPECT_TRUE(sdk_->PressClose());
    // Only the closed report is released here, which leaves the reload's result waiting: the
    // manager is loading and holds no ad.
    sdk_->Script().Release(Kind::Closed);
    EXPECT_TRUE(Manager().RewardedAdLoading());
    EXPECT_EQ(Manager().RewardedAdHeld(), nullptr);
    sdk_->Script().ReleaseAll();
    EXPECT_TRUE(Manager().IsRewardedAdReady());
    // Checked again because neither the close nor the reload may answer a second time.
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
}

TEST_F(AdShow, InterstitialCloseAnswersTrueAfterTheReloadWasAskedFor) {
    Ready();
    bool loadingWhenAnswered = false;
    Manager().ShowInterstitialAdIfLoaded([&](bool shown) {
        // Read inside the answer, because by the end of the test the state may have moved on. It
        // also needs the manager to accept calls from within a callback, so it must not hold a
        // lock there that this call takes.
        loadingWhenAnswered = Manager().InterstitialAdLoading();
        answers_.Callback()(shown);
    });
    sdk_->PressClose();
    sdk_->Script().ReleaseAll();
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
    EXPECT_TRUE(loadingWhenAnswered);
}

TEST_F(AdShow, NothingLoadedAnswersFalseAtOnceOnTheCallersThread) {
    WriteGameWorld();
    MakeSdk();
    StartEngine();
    EnterGame();  // loads asked for, results not in yet
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    Manager().ShowInterstitialAdIfLoaded(otherAnswers_.Callback());
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{false});
    // No SDK report is involved, so the answer is given within the call itself, unlike a reward,
    // which arrives on the worker thread.
    EXPECT_EQ(answers_.Threads()[0], std::this_thread::get_id());
    EXPECT_EQ(otherAnswers_.Threads()[0], std::this_thread::get_id());
    // The loads already in flight are not doubled.
    EXPECT_EQ(HeldFor(TestAdUnits::Rewarded), 1u);
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), 1u);
    EXPECT_TRUE(sdk_->Presentation({1080, 1920, 3}).fullScreen == std::nullopt);
}

TEST_F(AdShow, InterstitialNotShowableIsDestroyedAndReloaded) {
    Ready();
    // Copied before the request, so the old ad can still be asked whether it was destroyed.
    const auto stale = Manager().InterstitialAdHeld();
    sdk_->Script().Expire(stale->Id());
    // The request finds an ad it cannot show, so it does three things: answers false, destroys
    // that ad and asks for a new one.
    Manager().ShowInterstitialAdIfLoaded(answers_.Callback());
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
    EXPECT_TRUE(stale->IsDestroyed());
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), 1u);
}

TEST_F(AdShow, ASecondRequestWhileShowingAnswersFalseAndLeavesTheFirstAlone) {
    Ready();
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // The opened report is still held at this point, so the manager has to know that an ad is
    // showing from the show call itself and not from that report.
    Manager().ShowRewardedAdIfLoaded(otherAnswers_.Callback());
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{false});
    ASSERT_TRUE(sdk_->Presentation({1080, 1920, 3}).fullScreen.has_value()) << "the first ad stays on screen";
    sdk_->Tick(5.5f);
    sdk_->PressClose();
    sdk_->Script().ReleaseAll();
    // Running past the grace period gives a wrong extra answer time to reach either record.
    RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS + 0.2f);
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{false});
}

TEST_F(AdShow, ASecondInterstitialRequestWhileShowingKeepsTheAdOnScreen) {
    Ready();
    Manager().ShowInterstitialAdIfLoaded(answers_.Callback());
    Manager().ShowInterstitialAdIfLoaded(otherAnswers_.Callback());
    EXPECT_EQ(otherAnswers_.Values(), std::vector<bool>{false});
    EXPECT_TRUE(sdk_->Presentation({1080, 1920, 3}).fullScreen.has_value());
    // A load started by the second request would raise this to 2.
    EXPECT_EQ(HeldFor(TestAdUnits::Interstitial), 1u);  // only its Opened report
    sdk_->PressClose();
    sdk_->Script().ReleaseAll();
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
}

TEST_F(AdShow, ASceneLoadWhileAnAdIsOnScreenDoesNotTakeItAway) {
    Ready();
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // A load request destroys a held ad that can no longer be shown. The ad on screen must not be
    // taken for such a stale one, or it would vanish under the player.
    Load("Arena");  // preloading is on for both formats
    EXPECT_TRUE(sdk_->Presentation({1080, 1920, 3}).fullScreen.has_value());
    sdk_->Tick(5.5f);
    sdk_->PressClose();
    sdk_->Script().ReleaseAll();
    RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS + 0.2f);
    EXPECT_EQ(answers_.Values(), std::vector<bool>{true});
    EXPECT_TRUE(Manager().IsRewardedAdReady()) << "the close reloaded it";
}

TEST_F(AdShow, AShowStillOpenWhenTheManagerGoesAnswersFalse) {
    Ready();
    Manager().ShowRewardedAdIfLoaded(answers_.Callback());
    // Without a tick the countdown has not run, so no reward is released and the request is still
    // open.
    sdk_->Script().ReleaseAll();
    // The manager goes with the engine while the SDK stays, so the open request has to be answered
    // on the way out.
    engine_.reset();
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
    // The SDK carries on with the show and may still report. Those reports must neither reach the
    // manager that is gone nor answer again.
    sdk_->Tick(5.5f);
    sdk_->Script().ReleaseAll();
    EXPECT_EQ(answers_.Values(), std::vector<bool>{false});
}

// A run's end shows a rewarded ad and, every few games, a full-screen one.
// Once one show of each has been through, the next take no new memory: not in
// the manager, not in the SDK's reports, not for the next ad each loads.
TEST_F(AdShow, ShowsAfterTheFirstTakeNoNewMemory) {
    Ready();
    // The capture keeps every line and the console writes each through memory
    // of its own; the game plays with neither (--quiet).
    log_.reset();
    // Remembered so that the console can be put back as it was for the tests that follow.
    const bool console = engine::Log::ConsoleEnabled();
    engine::Log::SetConsole(false);
    bool rewarded = false;
    bool closed = false;
    // As the game's answers are: a pointer each, no memory of their own.
    const auto showBoth = [&] {
        Manager().ShowRewardedAdIfLoaded([answer = &rewarded](bool value) { *answer = value; });
        sdk_->Tick(5.5f);             // the countdown runs
        sdk_->Script().ReleaseAll();  // opened, reward
        EXPECT_TRUE(sdk_->PressClose());
        sdk_->Script().ReleaseAll();  // closed, which asks for the next ad
        sdk_->Script().ReleaseAll();  // the next ad
        Manager().ShowInterstitialAdIfLoaded([answer = &closed](bool value) { *answer = value; });
        // An interstitial has no countdown to sit through; after this short tick the close already
        // has to work.
        sdk_->Tick(0.1f);
        sdk_->Script().ReleaseAll();
        EXPECT_TRUE(sdk_->PressClose());
        sdk_->Script().ReleaseAll();
        sdk_->Script().ReleaseAll();
    };
    // The first round may allocate, as buffers grow to the size they need. It must also succeed,
    // or the second round would be measured against a show that never ran.
    showBoth();
    ASSERT_TRUE(rewarded);
    ASSERT_TRUE(closed);
    // Run before the count starts, so whatever this frame allocates is not charged to the second
    // round.
    Frame();
    ASSERT_NE(Manager().RewardedAdHeld(), nullptr);
    const uint64_t firstId = Manager().RewardedAdHeld()->Id();  // not held here: the SDK may make it again

    // Cleared so that a true after the second round can only come from that round.
    rewarded = closed = false;
    const long long before = engine::HeapCounter::Allocations();
    showBoth();
    // Taken straight after the round, before the checks below can allocate anything themselves.
    const long long spent = engine::HeapCounter::Allocations() - before;
    engine::Log::SetConsole(console);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(closed);
    // Each show ended in a fresh ad of its format, ready for the next.
    EXPECT_TRUE(Manager().IsRewardedAdReady());
    EXPECT_NE(Manager().RewardedAdHeld()->Id(), firstId);
    EXPECT_NE(Manager().InterstitialAdHeld(), nullptr);
    Frame();
    EXPECT_EQ(Manager().OpenAnswerCount(), 0u);

    // The skip comes last because it leaves the test: a build that does not count allocations
    // still checks the answers and the fresh ads above.
    if (!test_support::CountsAllocations()) GTEST_SKIP() << "this build does not count allocations";
    EXPECT_EQ(spent, 0);
}
