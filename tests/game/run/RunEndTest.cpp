// The run's end through the headless game scene, with the ad stand-in as the
// headless app runs it (scripted, every report delivered within the frame,
// advertisements that close by themselves once their countdown has run).

#include <climits>
#include <optional>

#include "RunFixture.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/AddGemsButton.h"
#include "game/progress/PlayerProgress.h"
#include "game/run/GameOverScreen.h"
#include "services/ads/AdSdk.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/ads/AdServices.h"
#include "tollwick/extensions/PrefKeys.h"
#include "tollwick/ui/ReviveScreen.h"

namespace {

using Tollwick::AdmobAdManager::AdmobAdManager;
using Tollwick::AdmobAdManager::AdmobAdSettings;

class RunEndTest : public RunTest {
protected:
    RunEndTest() {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(OCTAROLL_ASSETS_DIR);
        eng.AddStartupHook([] { AdmobAdManager::Initialize(); });
        // The game scene is the only one here: the manager starts with it.
        settings_ = engine::Resources::Load<AdmobAdSettings>("AdmobAdSettings");
        settings_->initializationScene = 0;
        settings_->levelsToShowInterstitialAd = 3;
        ads_.emplace(eng, "fill=1,countdown=0.5,closedelay=0.3", true);
    }
    ~RunEndTest() override {
        ads_.reset();
        engine::MainThreadQueue::Current().Clear();
        AdmobAdManager::ResetStatics();
        engine::Resources::UnloadAll();
    }

    services::ads::AdSdk& Sdk() { return ads_->Sdk(); }
    AdmobAdManager& Ads() { return *AdmobAdManager::Current(); }
    Tollwick::UI::ReviveScreen& Revive() { return *Game().reviveScreen; }
    bool OfferShown() { return Revive().Owner().ActiveInHierarchy(); }
    bool PanelShown() { return Game().gameOverScreen->Owner().ActiveInHierarchy(); }

    // Runs frames until the run reaches `state`; false after `seconds`.
    bool Until(RunState state, float seconds = 20) {
        for (int i = 0; i < int(seconds / dt) && Run().state != state; ++i) Frame();
        return Run().state == state;
    }
    // A run that is scored as if it had already landed `score` times, then
    // left to roll off the first plank.
    void MissAt(int score, int gems = 0) {
        StartRun();
        ASSERT_TRUE(Ads().IsRewardedAdReady());
        Run().score = score;
        Run().collectedGems = gems;
        ASSERT_TRUE(Until(RunState::Fallen));
    }
    // The card of the advertisement keeps the pointer for the frame after it goes.
    void PressPromptAfterTheAd() {
        Frame(2);
        PressPrompt();
    }
    static engine::Vector2 ScreenCentre(const engine::SceneObject& obj) {
        const engine::Rect r = obj.GetComponent<engine::RectTransform>()->WorldRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    void PressRevive() {
        Revive().reviveButton->Press();
        Frame();
    }

    AdmobAdSettings* settings_ = nullptr;
    // As the headless app has them.
    std::optional<Tollwick::AdmobAdManager::AdServices> ads_;
};

TEST_F(RunEndTest, OnlyARunLongerThanFifteenIsOfferedARevive) {
    struct Case {
        int score;
        bool offered;
    };
    for (const Case c : {Case{15, false}, Case{16, true}}) {
        SCOPED_TRACE(c.score);
        MissAt(c.score);
        Seconds(0.6f);  // GameOver runs half a second after the miss
        EXPECT_EQ(OfferShown(), c.offered);
        EXPECT_EQ(PanelShown(), !c.offered);
        EXPECT_EQ(Run().state, c.offered ? RunState::ReviveOffer : RunState::Final);
        // The score label stays up during the offer and goes at the final result.
        EXPECT_EQ(Game().scoreText->Owner().ActiveSelf(), c.offered);
        engine::Prefs::DeleteAll();
    }
}

TEST_F(RunEndTest, NoOfferWithoutARewardedAdReadyOrAfterTheRunWasRevived) {
    MissAt(40);
    Run().isRevived = true;
    ASSERT_TRUE(Until(RunState::Final));
    EXPECT_FALSE(OfferShown());

    StartRun();
    Run().score = 40;
    AdmobAdManager::ResetStatics();  // the stand-in goes away with its ads
    ads_.reset();
    ASSERT_TRUE(Until(RunState::Final));
    EXPECT_FALSE(OfferShown());
}

TEST_F(RunEndTest, CountdownRunningOutBanksTheRunOnce) {
    engine::Prefs::SetInt("gems", 10);
    MissAt(16, 3);
    ASSERT_TRUE(Until(RunState::ReviveOffer));
    ASSERT_TRUE(Until(RunState::Final, Revive().duration + 1));
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Run().isRevived);
    EXPECT_EQ(PlayerProgress::BestScore(), 16);
    EXPECT_EQ(PlayerProgress::Gems(), 13);
    EXPECT_EQ(PlayerProgress::GamesPlayed(), 1);
    Seconds(2);
    EXPECT_EQ(PlayerProgress::Gems(), 13) << "banked once";
    EXPECT_EQ(PlayerProgress::GamesPlayed(), 1);
}

TEST_F(RunEndTest, APauseHoldsTheReviveCountdownAndItsButton) {
    MissAt(16);
    ASSERT_TRUE(Until(RunState::ReviveOffer));
    Seconds(1);
    const float elapsed = Revive().elapsedTime;
    const float fill = Revive().progressCircle->FillAmount();
    engine::Application::RequestPause();  // the window went to the background
    Frame();
    ASSERT_TRUE(eng.Paused());
    Seconds(Revive().duration * 2);
    EXPECT_EQ(Revive().elapsedTime, elapsed) << "the offer is still there to take";
    EXPECT_EQ(Revive().progressCircle->FillAmount(), fill);
    EXPECT_EQ(Run().state, RunState::ReviveOffer);
    // A tap on the revive button while paused only goes on.
    engine::Input::QueueFingerTap(ScreenCentre(Revive().reviveButton->Owner()));
    Frame(2);
    EXPECT_FALSE(eng.Paused());
    EXPECT_EQ(Run().state, RunState::ReviveOffer);
    EXPECT_TRUE(Until(RunState::Final, Revive().duration)) << "and the countdown runs on from where it stood";
}

TEST_F(RunEndTest, WatchedAdvertisementPutsTheBallUprightOnTheOldestPlank) {
    MissAt(20, 2);
    const float speed = Run().speed;
    ASSERT_TRUE(Until(RunState::ReviveOffer));
    PressRevive();
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(Run().state, RunState::RewardedAd);
    ASSERT_TRUE(Until(RunState::Revived, 3));

    const Cube& oldest = *Run().cubes.front();
    const float roll = Game().GetTransform().Rotation().EulerAngles().z;
    EXPECT_LT(AngleGap(roll + oldest.GetTransform().LocalEulerAngles().z, 0), 0.05f) << "the plank stands upright";
    const engine::Vector3 ball = Ball().Position();
    EXPECT_NEAR(ball.x, 0, 1e-4f);
    EXPECT_NEAR(ball.y, Run().groundHight, 1e-4f);
    EXPECT_NEAR(ball.z, oldest.GetTransform().Position().z - oldest.Length() + Game().player->playerWidth, 1e-4f);
    EXPECT_TRUE(Game().player->rb->IsKinematic());
    EXPECT_TRUE(Game().tapToPlay->ActiveSelf());
    EXPECT_FALSE(eng.FindObject("WaitingPanel")->ActiveInHierarchy())
        << "the waiting screen, its shop and settings stay away";
    EXPECT_FALSE(GameManager::GameStarted);
    EXPECT_EQ(Run().score, 20);
    EXPECT_EQ(Run().collectedGems, 2);
    EXPECT_FLOAT_EQ(Run().speed, speed);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(PlayerProgress::Gems(), 0) << "nothing banked yet";

    // Gems of both halves of the run are banked together; the second miss
    // goes straight to the final result, whatever the score.
    PressPromptAfterTheAd();
    Run().collectedGems += 3;
    Run().score = 50;
    ASSERT_TRUE(Until(RunState::Final));
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(PlayerProgress::Gems(), 5);
    EXPECT_EQ(PlayerProgress::BestScore(), 50);
}

TEST_F(RunEndTest, AdvertisementThatFailsToShowEndsTheRun) {
    MissAt(16, 1);
    ASSERT_TRUE(Until(RunState::ReviveOffer));
    Sdk().Script().NextShow(services::ads::AdScript::ShowOutcome::Fail("no video"));
    PressRevive();
    ASSERT_TRUE(Until(RunState::Final, 2));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PlayerProgress::Gems(), 1);
}

TEST_F(RunEndTest, ClosingTheAdvertisementEarlyEndsTheRun) {
    MissAt(16);
    ASSERT_TRUE(Until(RunState::ReviveOffer));
    Sdk().Script().NextShow(services::ads::AdScript::ShowOutcome::OpenWithoutReward());
    PressRevive();
    ASSERT_TRUE(Until(RunState::Final, 4)) << "a close without the reward answers false after its grace";
}

TEST_F(RunEndTest, JumpStartedInTheFrameOfTheMissDoesNotSurviveTheRevive) {
    MissAt(16);
    Run().isJumping = true;  // as a tap in the frame of the miss leaves it
    Run().jumpingTimer = 0.05f;
    ASSERT_TRUE(Until(RunState::ReviveOffer));
    PressRevive();
    ASSERT_TRUE(Until(RunState::Revived, 3));
    EXPECT_FALSE(Run().isJumping);
    PressPromptAfterTheAd();
    Frame(10);
    EXPECT_EQ(Run().score, 16) << "no free point from a stale jump";
}

TEST_F(RunEndTest, BestScoreChangesOnlyWhenStrictlyBeaten) {
    struct Case {
        int best, score, after;
        bool mark;
    };
    for (const Case c :
         {Case{20, 19, 20, false}, Case{20, 20, 20, false}, Case{20, 21, 21, true}, Case{0, 0, 0, false}}) {
        SCOPED_TRACE(c.score);
        engine::Prefs::SetInt("score", c.best);
        MissAt(std::min(c.score, 15));  // no offer in the way
        Run().score = c.score;
        ASSERT_TRUE(Until(RunState::Final));
        EXPECT_EQ(PlayerProgress::BestScore(), c.after);
        EXPECT_EQ(Game().gameOverScreen->newBestMark->ActiveSelf(), c.mark);
        engine::Prefs::DeleteAll();
    }
}

TEST_F(RunEndTest, FinalResultGemSumSaturates) {
    struct Case {
        int stored, won, after;
    };
    for (const Case c : {Case{INT_MAX - 1, 5, INT_MAX}, Case{INT_MIN, -1, INT_MIN}, Case{7, 3, 10}}) {
        SCOPED_TRACE(c.stored);
        engine::Prefs::SetInt("gems", c.stored);
        MissAt(0, c.won);
        ASSERT_TRUE(Until(RunState::Final));
        EXPECT_EQ(PlayerProgress::Gems(), c.after);
        engine::Prefs::DeleteAll();
    }
}

// A finished game's bookkeeping, the final result given directly: the
// free-gems flag re-armed, the game counted, a full-screen advertisement
// every few games.
class CadenceTest : public RunEndTest {
protected:
    void SetUp() override {
        Load();
        Frame(30);
        ASSERT_NE(AdmobAdManager::Current(), nullptr);
    }
    // One finished game: the panel shows, then the advertisement (if any)
    // plays to its close.
    void FinishGame() {
        Run().state = RunState::Fallen;  // a run that has just ended
        Game().GameOver();
        Seconds(1);
    }
};

// The panel asked to show by name (as data may) only shows: the result's
// batch is the run's, and nothing is counted or stored twice.
TEST_F(CadenceTest, ThePanelShownByItselfStoresNothing) {
    PlayerProgress::SetCanAddGems(false);
    Game().gameOverScreen->Show(1);
    Seconds(1);
    EXPECT_EQ(PlayerProgress::GamesPlayed(), 0);
    EXPECT_FALSE(PlayerProgress::CanAddGems());
    FinishGame();
    EXPECT_EQ(PlayerProgress::GamesPlayed(), 1);
    EXPECT_TRUE(PlayerProgress::CanAddGems());
}

TEST_F(CadenceTest, EveryThirdGameShowsAFullScreenAdvertisementAndCountsAgain) {
    std::vector<int> counted;
    std::vector<long long> shown;
    for (int game = 1; game <= 6; ++game) {
        FinishGame();
        counted.push_back(PlayerProgress::GamesPlayed());
        shown.push_back(AdmobAdManager::InterstitialAdsOpened());
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(shown, (std::vector<long long>{0, 0, 1, 1, 1, 2}));
}

TEST_F(CadenceTest, WithoutAnAdvertisementEveryGameFromTheThirdAsksAgain) {
    // The held one expires and no reload ever fills.
    const auto held = Ads().InterstitialAdHeld();
    for (int i = 0; i < 10; ++i) {
        Sdk().Script().NextLoad(held->UnitId(), services::ads::AdScript::LoadOutcome::Fail("no fill"));
    }
    Sdk().Script().Expire(held->Id());
    std::vector<int> counted;
    for (int game = 1; game <= 5; ++game) {
        FinishGame();
        counted.push_back(PlayerProgress::GamesPlayed());
    }
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(GameOverScreen::interstitialRequests, 3);
}

TEST_F(CadenceTest, ALevelCountOfOneOrLessAsksAfterEveryGame) {
    for (const int levels : {1, 0, -2}) {
        settings_->levelsToShowInterstitialAd = levels;
        const long long before = AdmobAdManager::InterstitialAdsOpened();
        FinishGame();
        FinishGame();
        EXPECT_EQ(AdmobAdManager::InterstitialAdsOpened() - before, 2) << levels;
        EXPECT_EQ(PlayerProgress::GamesPlayed(), 0);
    }
}

TEST_F(CadenceTest, ShowingThePanelReArmsTheFreeGems) {
    Tollwick::PrefKeys::CAN_ADD_GEMS.Set(false);
    FinishGame();
    EXPECT_TRUE(Tollwick::PrefKeys::CAN_ADD_GEMS.Get());
}

}  // namespace
