// The free-gems button against the scripted ad SDK, whose answers come on
// its own thread: the gems, the colour and onGemsAdded change only in the
// main-thread step that the answer queued.

#include <climits>

#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/AddGemsButton.h"
#include "game/progress/PlayerProgress.h"
#include "tests/tollwick/ads/AdsWorld.h"

namespace {

using Kind = services::ads::AdScript::ReportKind;
using Tollwick::AdmobAdManager::AdmobAdManager;
// The two colours differ so that the image's colour alone tells a test which state the button is
// in.
const engine::Color kReady{0.1f, 0.8f, 0.7f, 1};
const engine::Color kWaiting{0.3f, 0.3f, 0.4f, 1};

class FreeGems : public adsworld::AdsWorld {
protected:
    // The game scene with a rewarded ad loaded and ready.
    void Ready() { EnterGameWithAdsLoaded(); }
    // Wires the button up by hand and runs one frame before returning, so tests can check the
    // colour straight away. A further call points image and button at the new objects.
    AddGemsButton& MakeButton() {
        engine::SceneObject* obj = engine_->CreateObject("FreeGems");
        image = obj->AddComponent<engine::Image>();
        auto* click = obj->AddComponent<engine::Button>();
        button = obj->AddComponent<AddGemsButton>();
        button->enabledColor = kReady;
        button->disabledColor = kWaiting;
        button->button = click;
        button->image = image;
        button->onGemsAdded.AddListener([this] { ++gemsAddedEvents; });
        Frame();
        return *button;
    }
    // Invokes the click event directly, so no pointer input or hit test is involved.
    void Click() { button->button->onClick.Invoke(); }
    // The countdown runs out and the SDK says the reward was earned.
    void EarnReward() {
        sdk_->Tick(5.5f);
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(sdk_->Script().Release(Kind::Opened));
        ASSERT_TRUE(sdk_->Script().Release(Kind::Reward));
    }
    void CloseAd() {
        EXPECT_TRUE(sdk_->PressClose());
        sdk_->Script().ReleaseAll();
        // Waits just past the manager's grace period, so that what it does after a closed ad has
        // happened before the next load is released.
        RunSeconds(AdmobAdManager::REWARD_GRACE_SECONDS + 0.2f);
        sdk_->Script().ReleaseAll();  // the next ad's load
        Frames(3);
    }
    bool AdOnScreen() { return sdk_->Presentation({1080, 1920, 3}).fullScreen.has_value(); }

    engine::Image* image = nullptr;
    // Set by MakeButton and not owned here. Once the button's object is destroyed this must not be
    // used again.
    AddGemsButton* button = nullptr;
    int gemsAddedEvents = 0;
};

}  // namespace

TEST_F(FreeGems, ARewardAddsTwentyOnceInTheQueuedStepAndTheButtonStaysSpent) {
    // The second round checks the upper limit: INT_MAX - 5 plus 20 would overflow, so the balance
    // must stop at INT_MAX.
    for (auto [start, expected] : std::vector<std::pair<int, int>>{{0, 20}, {INT_MAX - 5, INT_MAX}}) {
        SCOPED_TRACE(start);
        Ready();
        PlayerProgress::SetGems(start);
        MakeButton();
        ASSERT_EQ(image->GetColor(), kReady);
        Click();
        ASSERT_TRUE(AdOnScreen());
        EarnReward();
        EXPECT_EQ(PlayerProgress::Gems(), start) << "the answer only queued a step";
        EXPECT_EQ(gemsAddedEvents, 0);
        // Exactly one step may be waiting. The frame below runs it, and only then do the balance,
        // the event count and the colour change.
        EXPECT_EQ(engine::MainThreadQueue::Current().PendingCount(), 1u);
        Frame();
        EXPECT_EQ(PlayerProgress::Gems(), expected);
        EXPECT_EQ(gemsAddedEvents, 1);
        EXPECT_EQ(image->GetColor(), kWaiting);

        CloseAd();
        ASSERT_TRUE(Manager().IsRewardedAdReady()) << "another ad loaded";
        EXPECT_EQ(image->GetColor(), kWaiting) << "spent while it stays enabled";
        Click();
        EXPECT_FALSE(AdOnScreen());
        EXPECT_EQ(PlayerProgress::Gems(), expected) << "once per reward";
        EXPECT_EQ(gemsAddedEvents, 1);
        EXPECT_FALSE(engine::Prefs::HasKey("canAddGems")) << "the stored flag is not the button's to change";

        // Enabled again, it follows the stored flag, which still allows it.
        button->Owner().SetActive(false);
        button->Owner().SetActive(true);
        Frame();
        EXPECT_EQ(image->GetColor(), kReady);
        // Rebuilds the world by hand for the next round. The fixture object itself lives on, so
        // the event count has to be cleared separately.
        TearDown();
        SetUp();
        gemsAddedEvents = 0;
    }
}

TEST_F(FreeGems, AStoredNoNeverOffersTheReward) {
    PlayerProgress::SetCanAddGems(false);
    Ready();
    MakeButton();
    for (int i = 0; i < 30; ++i) {
        Frame();
        ASSERT_EQ(image->GetColor(), kWaiting) << "frame " << i;
    }
    // With an ad known to be ready, only the stored flag can explain why the click below shows
    // nothing.
    ASSERT_TRUE(Manager().IsRewardedAdReady());
    Click();
    EXPECT_FALSE(AdOnScreen());
    PlayerProgress::SetCanAddGems(true);
    Frames(5);
    EXPECT_EQ(image->GetColor(), kWaiting) << "read when enabled, not every frame";
}

TEST_F(FreeGems, AnAdThatFailsToShowGivesNothingAndTheButtonIsReadyAgain) {
    Ready();
    MakeButton();
    // The outcome must be scripted before the click that asks for the show. The first release then
    // delivers the failure, the frames run what it queued, and the second release answers the
    // reload.
    sdk_->Script().NextShow(services::ads::AdScript::ShowOutcome::Fail("The screen is busy."));
    Click();
    sdk_->Script().ReleaseAll();
    Frames(3);
    EXPECT_EQ(PlayerProgress::Gems(), 0);
    EXPECT_EQ(gemsAddedEvents, 0);
    sdk_->Script().ReleaseAll();  // the reload
    Frames(3);
    EXPECT_EQ(image->GetColor(), kReady);
}

TEST_F(FreeGems, WithoutAnAdManagerTheButtonWaitsAndIgnoresClicks) {
    // Builds the world step by step instead of calling Ready(), which would enter the game scene
    // with ads already loaded.
    WriteGameWorld();
    MakeSdk("mode=scripted,seed=1");
    StartEngine();
    Load("Start");  // before the scene that starts the ad manager
    ASSERT_EQ(AdmobAdManager::Current(), nullptr);
    MakeButton();
    Frames(5);
    EXPECT_EQ(image->GetColor(), kWaiting);
    Click();
    Frames(2);
    EXPECT_EQ(PlayerProgress::Gems(), 0);
}

TEST_F(FreeGems, ARewardEarnedAfterTheButtonWentIsStillPaid) {
    Ready();
    MakeButton();
    Click();
    // The object goes while the ad is still open, and the frame lets that take effect before the
    // reward arrives. The 20 gems must be paid all the same, but onGemsAdded stays silent because
    // its button is gone.
    engine::Destroy(&button->Owner());
    Frame();
    EarnReward();
    Frame();
    EXPECT_EQ(PlayerProgress::Gems(), 20);
    EXPECT_EQ(gemsAddedEvents, 0);
    CloseAd();
}
