// Owning and selecting skins, as the shop and the ball see them through the
// preference store.

#include <optional>

#include "EconomyFixture.h"
#include "game/progress/PlayerProgress.h"

namespace {

// Puts raw values into the preference store, asks a SkinManager about them, and compares both its
// answer and the raw text left behind. Three tables cover reading the owned list, reading the
// selection and buying; single tests cover what falls between. The store is shared by the whole
// process, so the manager, PlayerProgress and the checks see the same keys. Where a test asks
// about unsaved changes after seeding, it saves the seeds first, so that the answer concerns the
// manager's own writes.
struct OwnedCase {
    const char* name;
    std::optional<std::string> stored;  // none: a fresh installation
    bool unlockAll;
    std::vector<int> owned;
    bool readable;  // false: a warning names the text, and it stays as it was
};
void PrintTo(const OwnedCase& c, std::ostream* os) { *os << c.name; }

class OwnedSkins : public EconomyTest, public testing::WithParamInterface<OwnedCase> {};

}  // namespace

TEST_P(OwnedSkins, ReadsTheStoredTextStrictly) {
    const OwnedCase& c = GetParam();
    // An absent key and an empty text are different cases. Without the key the list reads as {0}
    // and no warning comes; a stored "" also gives {0}, but with the warning.
    if (c.stored) engine::Prefs::SetString("unlockedSkins", *c.stored);
    Catalogue(4, c.unlockAll);
    SkinManager& skins = Manager();
    EXPECT_EQ(skins.GetUnlockedSkins(), c.owned);
    const std::string warning = "The stored \"unlockedSkins\" text \"" + c.stored.value_or("") +
                                "\" is not a list of skin numbers; only skin 0 counts as owned and no skin can be "
                                "bought until it reads again.";
    // One read of a bad text logs exactly one warning. With every skin unlocked even "0,,3" logs
    // none, because the stored text does not matter then.
    EXPECT_EQ(log.Count(warning), c.readable ? 0u : 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Owned(), c.stored.value_or("(absent)")) << "reading never writes";
}

// Only the form of the text is judged, not its sense: repeats stay, and so do 99 and -2 in a
// catalogue of four. A minus sign is accepted but a plus sign or a space is not. 2147483648 is one
// more than a 32-bit int can hold, so it spoils the whole list.
INSTANTIATE_TEST_SUITE_P(Texts, OwnedSkins,
                         testing::Values(OwnedCase{"FreshInstall", std::nullopt, false, {0}, true},
                                         OwnedCase{"InPurchaseOrderWithRepeats", "0,3,1,3", false, {0, 3, 1, 3}, true},
                                         OwnedCase{"OutsideTheCatalogueKept", "0,99,-2", false, {0, 99, -2}, true},
                                         OwnedCase{"UnlockAllIgnoresTheStore", "0,,3", true, {0, 1, 2, 3}, true},
                                         OwnedCase{"EmptyPiece", "0,,3", false, {0}, false},
                                         OwnedCase{"NotANumber", "0,x", false, {0}, false},
                                         OwnedCase{"TrailingComma", "0,3,", false, {0}, false},
                                         OwnedCase{"EmptyText", "", false, {0}, false},
                                         OwnedCase{"SpaceBeforeANumber", "0, 3", false, {0}, false},
                                         OwnedCase{"PlusSign", "0,+3", false, {0}, false},
                                         OwnedCase{"BeyondThirtyTwoBits", "0,2147483648", false, {0}, false}),
                         [](const testing::TestParamInfo<OwnedCase>& info) { return std::string(info.param.name); });

TEST_F(EconomyTest, UnlockingAppendsInOrderAndRepeatsAreStoredAgain) {
    SkinManager& skins = Manager();
    // The first unlock also writes out the 0 that was only implied by the absent key, giving
    // "0,3". The last one repeats skin 3, which is appended again and still reported as a success.
    for (auto [index, text] : std::vector<std::pair<int, std::string>>{{3, "0,3"}, {1, "0,3,1"}, {3, "0,3,1,3"}}) {
        EXPECT_TRUE(skins.UnlockSkin(index));
        EXPECT_EQ(Owned(), text);
    }
    EXPECT_TRUE(skins.IsSkinUnlocked(1));
    EXPECT_FALSE(skins.IsSkinUnlocked(2));
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges()) << "saved at once";
}

TEST_F(EconomyTest, WithEverySkinUnlockedTheFullRangeIsWrittenWithTheNewOne) {
    Catalogue(4, true);
    SkinManager& skins = Manager();
    // With every skin unlocked the answer is yes even for an index outside the catalogue of four.
    EXPECT_TRUE(skins.IsSkinUnlocked(99));
    EXPECT_TRUE(skins.UnlockSkin(2));
    // The list read in this mode is the full range 0 to 3; unlocking 2 appends to it, and the
    // result is stored as "0,1,2,3,2".
    EXPECT_EQ(Owned(), "0,1,2,3,2");
}

TEST_F(EconomyTest, AnUnreadableOwnedListIsNeitherExtendedNorReplaced) {
    engine::Prefs::SetString("unlockedSkins", "0,,3");
    engine::Prefs::Save();
    SkinManager& skins = Manager();
    EXPECT_FALSE(skins.UnlockSkin(2));
    EXPECT_EQ(Owned(), "0,,3");
    // The 3 can be seen in the text, but one bad piece rejects the whole list and leaves only skin
    // 0 owned.
    EXPECT_FALSE(skins.IsSkinUnlocked(3));
    EXPECT_TRUE(skins.IsSkinUnlocked(0));
}

namespace {

// expected is the index the manager returns, storedAfter what the key holds afterwards. They
// differ when the owned list cannot be read: the answer is 0 while the stored 3 stays.
struct SelectionCase {
    const char* name;
    int skinCount;
    std::optional<int> stored;
    std::optional<std::string> owned;
    int expected;
    std::optional<int> storedAfter;  // none: the key is still absent
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class Selection : public EconomyTest, public testing::WithParamInterface<SelectionCase> {};

}  // namespace

TEST_P(Selection, AnInvalidSelectionFallsBackToSkinZeroAndIsWrittenBack) {
    const SelectionCase& c = GetParam();
    if (c.stored) engine::Prefs::SetInt("selectedSkin", *c.stored);
    if (c.owned) engine::Prefs::SetString("unlockedSkins", *c.owned);
    engine::Prefs::Save();
    Catalogue(c.skinCount);
    SkinManager& skins = Manager();
    // This read is also what repairs the stored value, so it has to come before the checks on the
    // key.
    EXPECT_EQ(skins.GetSelectedSkinIndex(), c.expected);
    EXPECT_EQ(engine::Prefs::HasKey("selectedSkin"), c.storedAfter.has_value());
    // The default of -100 is no case's stored value, so an absent key cannot be mistaken for a
    // stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("selectedSkin", -100), c.storedAfter.value_or(-100));
    EXPECT_EQ(skins.GetSelectedSkin().material.Get(), materials[size_t(c.expected)].get());
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges());
}

// The range and ownership checks are tried apart. Index 5 is listed as owned but five skins end at
// 4, and -1 is listed but negative; 2 is in range but not owned. An unreadable list proves nothing
// about ownership, so the player's choice of 3 is not overwritten.
INSTANTIATE_TEST_SUITE_P(Stored, Selection,
                         testing::Values(SelectionCase{"FreshInstall", 5, std::nullopt, std::nullopt, 0, std::nullopt},
                                         SelectionCase{"OwnedAndInRange", 5, 3, "0,3", 3, 3},
                                         SelectionCase{"PastTheCatalogue", 5, 5, "0,5", 0, 0},
                                         SelectionCase{"NotOwned", 5, 2, "0,3", 0, 0},
                                         SelectionCase{"Negative", 5, -1, "0,-1", 0, 0},
                                         SelectionCase{"OwnedListUnreadableKeepsTheChoice", 5, 3, "0,3,", 0, 3}),
                         [](const testing::TestParamInfo<SelectionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EconomyTest, ASelectionIsStoredUncheckedAndRepairedOnTheNextRead) {
    SkinManager& skins = Manager(5);
    skins.SetSelected(7);
    EXPECT_EQ(engine::Prefs::GetInt("selectedSkin"), 7);
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges());
    // Index 7 is past the five skins, so this read returns 0 and also replaces the stored 7.
    EXPECT_EQ(skins.GetSelectedSkinIndex(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("selectedSkin"), 0);
}

TEST_F(EconomyTest, AnEmptyCatalogueGivesAnEmptySkinInsteadOfACrash) {
    Catalogue(0);
    SkinManager& skins = Manager();
    // Even the fallback index 0 has no entry here, so the result must be a skin without a
    // material.
    EXPECT_EQ(skins.GetSelectedSkin().material.Get(), nullptr);
    EXPECT_TRUE(skins.Skins().empty());
}

namespace {

struct BuyCase {
    const char* name;
    int gems;
    std::string owned;
    bool bought;
    int gemsAfter;
    std::string ownedAfter;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class Buying : public EconomyTest, public testing::WithParamInterface<BuyCase> {};

}  // namespace

TEST_P(Buying, PaysAndGrantsTogetherOrNotAtAll) {
    const BuyCase& c = GetParam();
    PlayerProgress::SetGems(c.gems);
    engine::Prefs::SetString("unlockedSkins", c.owned);
    engine::Prefs::Save();
    SkinManager& skins = Manager();
    EXPECT_EQ(skins.BuySkin(2), c.bought);
    EXPECT_EQ(PlayerProgress::Gems(), c.gemsAfter);
    EXPECT_EQ(Owned(), c.ownedAfter);
    // The seeds were saved above, so a change still pending here could only come from BuySkin.
    EXPECT_FALSE(engine::Prefs::Store().HasUnsavedChanges()) << "durable when the call returns";
}

// An unreadable list refuses the purchase even with 500 gems, because the new skin could not be
// recorded; no gems are taken and the text stays. A balance of -5 is left as it is and not raised
// to zero.
INSTANTIATE_TEST_SUITE_P(Balances, Buying,
                         testing::Values(BuyCase{"ExactlyThePrice", 100, "0", true, 0, "0,2"},
                                         BuyCase{"OneGemShort", 99, "0", false, 99, "0"},
                                         BuyCase{"OwnedListUnreadable", 500, "0,x", false, 500, "0,x"},
                                         BuyCase{"NegativeBalance", -5, "0", false, -5, "0"}),
                         [](const testing::TestParamInfo<BuyCase>& info) { return std::string(info.param.name); });
