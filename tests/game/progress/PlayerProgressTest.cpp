// The player's progress as the store holds it: the names a player's saved
// game already uses, the gem sum at its limits, the owned list read strictly.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "game/progress/PlayerProgress.h"
#include "tests/support/Frames.h"

namespace {

// Checks PlayerProgress against the raw preference keys in both directions: some tests write keys
// and read through the model, others change the model and look at the store. That fixes the key
// names and value formats a saved game depends on. The preferences belong to the process and not
// to the fixture, so its constructor and destructor both call ResetProcessState to keep one test's
// values from the next.
class PlayerProgressTest : public ::testing::Test {
protected:
    PlayerProgressTest() { test_support::ResetProcessState(); }
    ~PlayerProgressTest() override { test_support::ResetProcessState(); }
};

TEST_F(PlayerProgressTest, ReadsTheProgressAnEarlierVersionStored) {
    // A store written before the model existed, key by key as it lies on disk.
    engine::Prefs::SetInt("score", 41);
    engine::Prefs::SetInt("gems", 250);
    engine::Prefs::SetInt("gamesPlayed", 3);
    // The flag is stored as an integer. Only the stored 0 makes it false here; with no key at all
    // it reads as true.
    engine::Prefs::SetInt("canAddGems", 0);
    engine::Prefs::SetInt("selectedSkin", 2);
    engine::Prefs::SetString("unlockedSkins", "0,2,5");
    EXPECT_EQ(PlayerProgress::BestScore(), 41);
    EXPECT_EQ(PlayerProgress::Gems(), 250);
    EXPECT_EQ(PlayerProgress::GamesPlayed(), 3);
    EXPECT_FALSE(PlayerProgress::CanAddGems());
    EXPECT_EQ(PlayerProgress::SelectedSkin(), 2);
    EXPECT_EQ(PlayerProgress::OwnedSkins(), (std::vector<int>{0, 2, 5}));
}

TEST_F(PlayerProgressTest, AFreshInstallationOwnsSkinZeroAndMayTakeFreeGems) {
    EXPECT_EQ(PlayerProgress::BestScore(), 0);
    EXPECT_EQ(PlayerProgress::Gems(), 0);
    EXPECT_TRUE(PlayerProgress::CanAddGems());
    EXPECT_EQ(PlayerProgress::OwnedSkins(), (std::vector<int>{0}));
    EXPECT_FALSE(engine::Prefs::HasKey("unlockedSkins")) << "reading writes nothing";
}

TEST_F(PlayerProgressTest, EveryChangeIsSavedAtOnceOrWithItsBatch) {
    PlayerProgress::SetOwnedSkins({0, 4, 1});
    EXPECT_EQ(engine::Prefs::GetString("unlockedSkins"), "0,4,1");
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges());
    {
        // While the batch lives, changes stay unsaved; they are saved when it goes out of scope at
        // the closing brace, which is why the next check stands outside the block.
        engine::PrefsBatch batch;
        PlayerProgress::SetBestScore(12);
        PlayerProgress::AddGems(7);
        EXPECT_TRUE(engine::Prefs::Store().HasUnsavedChanges()) << "held for the batch";
    }
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges());
    EXPECT_EQ(PlayerProgress::BestScore(), 12);
    EXPECT_EQ(PlayerProgress::Gems(), 7);
}

TEST_F(PlayerProgressTest, AddGemsSaturatesAtTheIntegerLimits) {
    struct Case {
        int stored, added, after;
    };
    // INT_MAX + 20 would overflow, which is undefined for signed ints in C++, so the sum stops at
    // INT_MAX. INT_MIN + 3 - 10 would fall 7 below the minimum and stops at INT_MIN. The last case
    // shows that ordinary negative amounts still subtract.
    for (const Case c : {Case{INT_MAX, 20, INT_MAX}, Case{INT_MIN + 3, -10, INT_MIN}, Case{100, -30, 70}}) {
        engine::Prefs::SetInt("gems", c.stored);
        PlayerProgress::AddGems(c.added);
        EXPECT_EQ(PlayerProgress::Gems(), c.after) << c.stored << " + " << c.added;
    }
}

TEST_F(PlayerProgressTest, AnOwnedListThatDoesNotReadIsNoneAndStaysAsItWas) {
    for (const char* text : {"0,,3", "0,x", "0,3,", "", "0, 3", "0,2147483648"}) {
        SCOPED_TRACE(text);
        engine::Prefs::SetString("unlockedSkins", text);
        // The result is nullopt and not {0}, so a caller can tell a damaged list from a fresh
        // installation and avoid writing over it.
        EXPECT_EQ(PlayerProgress::OwnedSkins(), std::nullopt);
        EXPECT_EQ(engine::Prefs::GetString("unlockedSkins"), text);
    }
}

}  // namespace
