// The gem and best-score labels, the gems-added animation as the shop
// authors it, and the persisted numbers behind them.

#include <climits>

#include "EconomyFixture.h"
#include "engine/ui/Canvas.h"
#include "game/economy/AddGemsButton.h"
#include "game/economy/BestScoreText.h"
#include "game/economy/GemsText.h"
#include "game/progress/PlayerProgress.h"

TEST_F(EconomyTest, LabelsShowTheStoredNumbers) {
    auto* best = eng.CreateObject("Best")->AddComponent<BestScoreText>();
    auto* gems = eng.CreateObject("Gems")->AddComponent<GemsText>();
    // The gem label is given its text by hand, while the best-score label has to create one for
    // itself.
    gems->textView = gems->Owner().AddComponent<engine::Text>();
    Frame();
    ASSERT_NE(best->textView.Get(), nullptr) << "the best-score label brings its own text";
    EXPECT_EQ(best->textView->GetText(), "0") << "a fresh installation";
    EXPECT_EQ(gems->textView->GetText(), "0");
    PlayerProgress::SetBestScore(42);
    PlayerProgress::SetGems(-7);
    // No frame runs after the numbers are stored, so each label must change its text within its
    // own update call.
    best->UpdateBestScoreUI();
    gems->UpdateGemsUI();
    EXPECT_EQ(best->textView->GetText(), "42");
    EXPECT_EQ(gems->textView->GetText(), "-7");
}

TEST_F(EconomyTest, TheBalanceLabelsContainerTakesTheNewWidthAtOnce) {
    eng.Scenes().SetBuildList({"scenes/Shop.scene.json"});
    eng.Scenes().LoadScene(0);
    Frame();
    GemsText* gems = engine::FindFirst<GemsText>();
    ASSERT_NE(gems, nullptr);
    // Measured with the balance the scene loaded with, so the seven digits set below have a
    // narrower width to be compared with.
    const float narrow = gems->containerRect->GetRect().width;
    PlayerProgress::SetGems(1234567);
    gems->UpdateGemsUI();
    EXPECT_EQ(gems->textView->GetText(), "1234567");
    EXPECT_GT(gems->containerRect->GetRect().width, narrow + 100) << "no frame in between";
}

TEST_F(EconomyTest, GemsAddedPlaysOnceAndLeavingTheStateClearsTheFlag) {
    eng.Scenes().SetBuildList({"scenes/Shop.scene.json"});
    eng.Scenes().LoadScene(0);
    Frame();
    GemsText* gems = engine::FindFirst<GemsText>();
    ASSERT_NE(gems, nullptr);
    engine::Animator& animator = *gems->animator;
    // The balance is stored first because GemsAdded() itself brings the text up to date, as the
    // check for "20" shows before any frame has run.
    PlayerProgress::SetGems(20);
    gems->GemsAdded();
    EXPECT_EQ(gems->textView->GetText(), "20");
    EXPECT_TRUE(animator.GetBool("GemsAdded"));
    Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Added");
    Frame(30);  // the half second of the animation
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FALSE(animator.GetBool("GemsAdded")) << "reset when the animated state was left";
    // A flag left set would start the animation again, so another half second is watched after the
    // return to Idle.
    Frame(30);
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << "played once";
}

TEST_F(EconomyTest, AddingGemsHoldsAtTheEndsOfTheRange) {
    struct Case {
        int start, add, expected;
    };
    // Sums outside the int range stop at its ends: INT_MIN + 1 - 5 gives INT_MIN. The last row
    // pairs both extremes, yet its true sum, -1, fits and must come out exact.
    for (const Case& c : std::vector<Case>{{10, -3, 7},
                                           {0, -5, -5},
                                           {INT_MAX - 5, 20, INT_MAX},
                                           {INT_MIN + 1, -5, INT_MIN},
                                           {INT_MAX, INT_MIN, -1}}) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.add);
        PlayerProgress::SetGems(c.start);
        PlayerProgress::AddGems(c.add);
        EXPECT_EQ(PlayerProgress::Gems(), c.expected);
        // The new balance must already be saved when AddGems returns, with no separate save by the
        // caller.
        EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges());
    }
}

TEST_F(EconomyTest, TheFreeGemsFlagIsTrueUntilSomethingElseThanOneIsStored) {
    EXPECT_TRUE(PlayerProgress::CanAddGems()) << "a fresh installation";
    // Only exactly 1 counts as yes, so a stored 2 reads as false just like 0.
    for (auto [stored, expected] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}}) {
        engine::Prefs::SetInt("canAddGems", stored);
        EXPECT_EQ(PlayerProgress::CanAddGems(), expected) << stored;
    }
    // Stores a yes first, so that the 0 read below can only come from DisableGemAdd().
    PlayerProgress::SetCanAddGems(true);
    auto* button = eng.CreateObject("FreeGems")->AddComponent<AddGemsButton>();
    button->DisableGemAdd();
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("canAddGems", -1), 0);
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges());
}
