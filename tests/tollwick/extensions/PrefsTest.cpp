/*
 * Checks two layers over the process-wide preferences: a fixed table of typed game keys, and
 * helpers that pack integer lists, string lists and booleans into one value under a name the
 * caller picks. The fixture puts an in-memory store behind engine::Prefs, and the tests work from
 * both sides, writing through a layer and reading the raw store, or planting raw values and
 * reading them through the layer. The layers differ in saving: a write through a key leaves
 * nothing unsaved, while helper writes stay pending.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "tollwick/extensions/PrefKeys.h"
#include "tollwick/extensions/PrefsExtension.h"

using Tollwick::PrefKeys;
using Tollwick::PrefsExtension;

namespace {

// Each test gets its own empty store, so nothing leaks between cases.
class PrefsFixture : public ::testing::Test {
protected:
    // Prefs gets a raw pointer and the fixture keeps ownership, so the store is put in place
    // before the test body and detached before the member is destroyed.
    void SetUp() override { engine::Prefs::Use(store.get()); }
    void TearDown() override { engine::Prefs::Use(nullptr); }
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
};

using PrefKeysTest = PrefsFixture;
using PrefsExtensionTest = PrefsFixture;

}  // namespace

TEST_F(PrefKeysTest, FreshInstallReadsEveryDefault) {
    EXPECT_EQ(PrefKeys::SCORE.Get(), 0);
    EXPECT_EQ(PrefKeys::GEMS.Get(), 0);
    EXPECT_EQ(PrefKeys::GAMES_PLAYED.Get(), 0);
    EXPECT_TRUE(PrefKeys::CAN_ADD_GEMS.Get());
    EXPECT_EQ(PrefKeys::SELECTED_SKIN.Get(), 0);
    EXPECT_EQ(PrefKeys::UNLOCKED_SKINS.Get(), "0");
    EXPECT_FALSE(PrefKeys::SOUND_OFF.Get());
    EXPECT_EQ(PrefKeys::NOTIFICATIONS_REQUESTED.Get(), 0);
    EXPECT_TRUE(store->Keys().empty()) << "reading must not create keys";
}

TEST_F(PrefKeysTest, TableNamesEveryKeyOnceWithItsTypeAndDefault) {
    using T = PrefKeys::StoredType;
    struct Want {
        const char* name;
        T type;
        int integerDefault;
        const char* textDefault;
    };
    // Rows are compared by index, so their order counts. A boolean's default is held as an
    // integer, 1 for canAddGems, and the default that a type does not use stays 0 or empty.
    const Want want[] = {
        {"score", T::Integer, 0, ""},
        {"gems", T::Integer, 0, ""},
        {"gamesPlayed", T::Integer, 0, ""},
        {"canAddGems", T::IntegerAsBoolean, 1, ""},
        {"selectedSkin", T::Integer, 0, ""},
        {"unlockedSkins", T::String, 0, "0"},
        {"soundOff", T::IntegerAsBoolean, 0, ""},
        {"notificationsRequested", T::Integer, 0, ""},
        {"vibrationOff", T::IntegerAsBoolean, 0, ""},
    };
    // As a constexpr, this stops the build if the table is no longer a compile-time constant.
    constexpr auto table = PrefKeys::Table();
    // An ASSERT, because the loop runs to the table's size and would read past the end of want if
    // the table were longer.
    ASSERT_EQ(table.size(), std::size(want));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(table[i].name, want[i].name);
        EXPECT_EQ(table[i].type, want[i].type);
        EXPECT_EQ(table[i].integerDefault, want[i].integerDefault);
        EXPECT_EQ(table[i].textDefault, want[i].textDefault);
        EXPECT_TRUE(table[i].savedAtOnce);
    }
}

TEST_F(PrefKeysTest, EveryWriteIsSavedAtOnce) {
    PrefKeys::SCORE.Set(12);
    // Checked after each write, as a later write that saves would hide an earlier one that did
    // not.
    EXPECT_FALSE(store->HasUnsavedChanges());
    PrefKeys::CAN_ADD_GEMS.Set(false);
    EXPECT_FALSE(store->HasUnsavedChanges());
    PrefKeys::UNLOCKED_SKINS.Set("0,3,1");
    EXPECT_FALSE(store->HasUnsavedChanges());

    EXPECT_EQ(store->GetInt("score"), 12);
    // The fallback 7 differs from the expected 0, so a missing key cannot pass for a stored false.
    EXPECT_EQ(store->GetInt("canAddGems", 7), 0);
    EXPECT_EQ(store->GetString("unlockedSkins"), "0,3,1");
}

TEST_F(PrefKeysTest, BooleanKeysAreTrueOnlyForAStoredOne) {
    struct Case {
        int stored;
        bool reads;
    };
    // The two keys have opposite defaults. A stored 2 read as false through canAddGems, whose
    // default is true, shows that an odd value does not fall back to the default.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        store->SetInt("canAddGems", c.stored);
        store->SetInt("soundOff", c.stored);
        EXPECT_EQ(PrefKeys::CAN_ADD_GEMS.Get(), c.reads);
        EXPECT_EQ(PrefKeys::SOUND_OFF.Get(), c.reads);
    }
    PrefKeys::SOUND_OFF.Set(true);
    EXPECT_EQ(store->GetInt("soundOff"), 1);
}

TEST_F(PrefsExtensionTest, IntArrayIsJoinedByTheWholeSeparator) {
    PrefsExtension::SetIntArray("list", {1, 2, -3});
    EXPECT_EQ(store->GetString("list"), "1,;/?:2,;/?:-3");
    EXPECT_EQ(PrefsExtension::GetIntArray("list"), (std::vector<int32_t>{1, 2, -3}));

    PrefsExtension::SetIntArray("list", {});
    // An empty list is stored as an empty string and does not remove the key; "absent" would come
    // back if it did.
    EXPECT_TRUE(store->HoldsString("list"));
    EXPECT_EQ(store->GetString("list", "absent"), "");
}

TEST_F(PrefsExtensionTest, IntArrayReadSkipsPiecesThatAreNoInteger) {
    struct Case {
        const char* text;
        std::vector<int32_t> want;
    };
    // Text is cut at the whole separator, then each piece must be one integer or it is dropped
    // without ending the read: 4, x, an empty piece and 5 give {4, 5}. Blanks around a number and
    // one leading sign are accepted. Values outside 32 bits are dropped, not clamped, so
    // 2147483648 leaves nothing.
    const Case cases[] = {
        {"1,;/?:2,;/?:-3", {1, 2, -3}},
        {"1,2", {}},  // a comma alone is not the separator
        {"4,;/?:x,;/?:,;/?:5", {4, 5}},
        {"", {}},
        {"1;2/3", {}},
        {"1,;/?2", {}},  // four of the five characters are no separator
        {" 7\t,;/?:+8,;/?:-0", {7, 8, 0}},
        {"2147483647,;/?:-2147483648,;/?:2147483648,;/?:-2147483649", {INT32_MAX, INT32_MIN}},
        {"+-1,;/?:1 2,;/?:0x10,;/?:1.5,;/?:9", {9}},
        {"12,;/?:,;/?:", {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->SetString("list", c.text);
        EXPECT_EQ(PrefsExtension::GetIntArray("list"), c.want);
    }
    EXPECT_TRUE(PrefsExtension::GetIntArray("absent").empty());
}

TEST_F(PrefsExtensionTest, StringArrayKeepsEmptyPiecesAndSplitsOnlyOnTheWholeSeparator) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    // The separator alone gives two empty pieces, but empty text gives none. A separator cut short
    // at the end stays part of its piece.
    const Case cases[] = {
        {"a,;/?:,;/?:b", {"a", "", "b"}}, {"", {}}, {"a,b;c/d?e:f", {"a,b;c/d?e:f"}}, {",;/?:", {"", ""}},
        {"x,;/?:y,;/?", {"x", "y,;/?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->SetString("list", c.text);
        EXPECT_EQ(PrefsExtension::GetStringArray("list"), c.want);
    }
    EXPECT_TRUE(PrefsExtension::GetStringArray("absent").empty());
}

TEST_F(PrefsExtensionTest, StringArrayRoundTrips) {
    struct Case {
        std::vector<std::string> written;
        const char* stored;
        std::vector<std::string> readBack;
    };
    // Elements are joined without escaping, so one that contains the separator comes back as two:
    // the two elements a and b,;/?:c are read as three.
    const Case cases[] = {
        {{"a", "", "b"}, "a,;/?:,;/?:b", {"a", "", "b"}},
        {{""}, "", {}},  // a single empty element reads back as no element
        {{}, "", {}},
        {{"a", "b,;/?:c"}, "a,;/?:b,;/?:c", {"a", "b", "c"}},
        {{"1,5", "x y"}, "1,5,;/?:x y", {"1,5", "x y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PrefsExtension::SetStringArray("list", c.written);
        EXPECT_EQ(store->GetString("list"), c.stored);
        EXPECT_EQ(PrefsExtension::GetStringArray("list"), c.readBack);
    }
}

TEST_F(PrefsExtensionTest, BoolIsTrueOnlyForAStoredOneAndAbsentGivesTheDefault) {
    EXPECT_TRUE(PrefsExtension::GetBool("flag", true));
    EXPECT_FALSE(PrefsExtension::GetBool("flag", false));

    PrefsExtension::SetBool("flag", false);
    EXPECT_EQ(store->GetInt("flag", 9), 0);
    EXPECT_FALSE(PrefsExtension::GetBool("flag", true));

    PrefsExtension::SetBool("flag", true);
    EXPECT_EQ(store->GetInt("flag"), 1);
    EXPECT_TRUE(PrefsExtension::GetBool("flag", false));

    // The default counts only for an absent key; a stored 2 is false even when the default is
    // true.
    store->SetInt("flag", 2);
    EXPECT_FALSE(PrefsExtension::GetBool("flag", true));
}

TEST_F(PrefsExtensionTest, WritesStayInMemoryUntilSomeoneSaves) {
    PrefsExtension::SetIntArray("a", {1});
    PrefsExtension::SetStringArray("b", {"x"});
    PrefsExtension::SetBool("c", true);
    EXPECT_TRUE(store->HasUnsavedChanges());
}
