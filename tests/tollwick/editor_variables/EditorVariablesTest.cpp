/*
 * Checks a store that keeps one table per value type plus a table of labels, where a label holds
 * an ordered list of keys. Values and listings are separate records: a test can fill one without
 * the other, through AddLabel or a table's own Add, to build states such as a key listed twice or
 * not at all. Adding, renaming and removing have to update both, so the tests look at the tables
 * and at Listed. Error tests compare a Dump taken before the call with one taken after, to show
 * that a refused call changed nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "tollwick/editor_variables/ConversionError.h"
#include "tollwick/editor_variables/DuplicateKeyError.h"
#include "tollwick/editor_variables/MissingKeyError.h"

using namespace Tollwick::EditorVariables;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Keys in enumeration order.
template <class Table>
std::vector<std::string> KeysOf(const Table& t) {
    return t.Keys();
}

}  // namespace

// VariableType also has a Label value, which is left out of this list because labels are not
// offered as a value type.
TEST(EditorVariablesTypes, AvailableTypesAreTheSixValueTablesInOrder) {
    EXPECT_EQ(EditorVariables::GetAvailableTypes(),
              (std::vector<VariableType>{VariableType::Float, VariableType::Color, VariableType::Vector2,
                                         VariableType::Vector3, VariableType::Sprite, VariableType::Bool}));
    EXPECT_EQ(EditorVariables::DEFAULT_LABEL, "Default Label");
}

TEST_F(StoreTest, NewStoreIsEmpty) {
    EXPECT_FALSE(store.ContainsKey("speed"));
    EXPECT_FALSE(store.ContainsKey(DEFAULT));
    // The vector starts with an entry so that the test shows CopyLabels replaces the contents
    // rather than appending to them.
    std::vector<std::string> labels{"stale"};
    store.CopyLabels(labels);
    EXPECT_TRUE(labels.empty());

    std::optional<std::vector<std::string>> keys;
    // An engaged but empty optional means the type has a table with no keys. An empty optional
    // means no table holds that type, as with int and std::string below, and it also clears
    // whatever the caller passed in.
    store.CopyKeys<float>(keys);
    ASSERT_TRUE(keys.has_value());
    EXPECT_TRUE(keys->empty());
    store.CopyKeys<int>(keys);
    EXPECT_FALSE(keys.has_value());
    keys = std::vector<std::string>{"stale"};
    store.CopyKeys<std::string>(keys);
    EXPECT_FALSE(keys.has_value());

    // The handler for MissingKeyError has to stand before the one for its base VariableError, or
    // the base would catch it first and the difference would go unnoticed.
    try {
        store.GetTypeOfTheKey("speed");
        FAIL();
    } catch (const MissingKeyError&) {
        FAIL() << "a general error, not a table's missing key";
    } catch (const VariableError& e) {
        EXPECT_STREQ(e.what(), "Key is not contained");
    }
}

TEST_F(StoreTest, AddValueConvertsToTheTableTypeAndListsTheKey) {
    AddLabel(DEFAULT);
    store.AddValue("speed", DEFAULT, 2, VariableType::Float);
    EXPECT_EQ(store.floats.At("speed"), 2.0f);
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"speed"}));
    EXPECT_EQ(store.GetValue<float>("speed"), 2.0f);
    // The requested type picks the table to search, so a key held as a float reads as the bool
    // default and not as a converted 2.0.
    EXPECT_FALSE(store.GetValue<bool>("speed"));
    EXPECT_EQ(store.GetTypeOfTheKey("speed"), VariableType::Float);
    EXPECT_TRUE(store.ContainsKey("speed"));
}

TEST_F(StoreTest, AddValueConversions) {
    AddLabel(DEFAULT);
    struct Case {
        const char* key;
        EditorVariables::Value value;
        VariableType type;
    };
    // Numbers and bools convert to one another: true becomes 1.0, and 3 becomes true because it is
    // not zero. The long is 2 to the power 40, or 1099511627776, which a float holds exactly, so
    // the comparison below needs no tolerance.
    const Case cases[] = {
        {"fromDouble", 0.5, VariableType::Float},
        {"fromBool", true, VariableType::Float},
        {"fromLong", int64_t{1} << 40, VariableType::Float},
        {"three", 3, VariableType::Bool},
        {"zero", 0.0f, VariableType::Bool},
        {"tint", Color(0.1f, 0.2f, 0.3f, 0.4f), VariableType::Color},
        {"offset", Vector2(1, 2), VariableType::Vector2},
        {"place", Vector3(1, 2, 3), VariableType::Vector3},
        {"icon", SpriteRef(), VariableType::Sprite},
    };
    for (const Case& c : cases) store.AddValue(c.key, DEFAULT, c.value, c.type);
    EXPECT_EQ(store.floats.At("fromDouble"), 0.5f);
    EXPECT_EQ(store.floats.At("fromBool"), 1.0f);
    EXPECT_EQ(store.floats.At("fromLong"), 1099511627776.0f);
    EXPECT_TRUE(store.bools.At("three"));
    EXPECT_FALSE(store.bools.At("zero"));
    EXPECT_EQ(store.GetValue<Color>("tint"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(store.GetValue<Vector2>("offset"), Vector2(1, 2));
    EXPECT_EQ(store.GetValue<Vector3>("place"), Vector3(1, 2, 3));
    EXPECT_TRUE(store.sprites.ContainsKey("icon"));
    // Listing does not depend on the value: the zero and the default sprite reference are listed
    // like the rest.
    EXPECT_EQ(Listed(DEFAULT).size(), std::size(cases));
}

TEST_F(StoreTest, AddValueErrorsComeBeforeAnyChange) {
    AddLabel(DEFAULT);
    // Puts one key in the float table for the duplicate case to clash with. The other cases can
    // all reuse "jump" because none of them may succeed in adding it.
    store.AddValue("speed", DEFAULT, 1.0f, VariableType::Float);
    struct Case {
        const char* name;
        const char* key;
        const char* label;
        EditorVariables::Value value;
        VariableType type;
        bool (*kind)(const VariableError&);
    };
    // These lambdas capture nothing, so they convert to the plain function pointer in Case.
    auto isConversion = [](const VariableError& e) { return dynamic_cast<const ConversionError*>(&e) != nullptr; };
    auto isDuplicate = [](const VariableError& e) { return dynamic_cast<const DuplicateKeyError*>(&e) != nullptr; };
    auto isMissing = [](const VariableError& e) { return dynamic_cast<const MissingKeyError*>(&e) != nullptr; };
    // The double 1e300 is far above the largest float, about 3.4e38, and must be refused rather
    // than turned into infinity. The last case breaks two rules at once, and the error it expects
    // fixes which check runs first.
    const Case cases[] = {
        {"key already in the table", "speed", DEFAULT.c_str(), 2.0f, VariableType::Float, isDuplicate},
        {"label that does not exist", "jump", "Nowhere", 2.0f, VariableType::Float, isMissing},
        {"colour as a float", "jump", DEFAULT.c_str(), Color(1, 1, 1), VariableType::Float, isConversion},
        {"vector2 as a vector3", "jump", DEFAULT.c_str(), Vector2(1, 1), VariableType::Vector3, isConversion},
        {"number as a colour", "jump", DEFAULT.c_str(), 1.0f, VariableType::Color, isConversion},
        {"double too large for a float", "jump", DEFAULT.c_str(), 1e300, VariableType::Float, isConversion},
        {"label record as a bool", "jump", DEFAULT.c_str(), Label{}, VariableType::Bool, isConversion},
        {"conversion is checked before the label", "jump", "Nowhere", Color(), VariableType::Float, isConversion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Dump(store);
        try {
            store.AddValue(c.key, c.label, c.value, c.type);
            // ADD_FAILURE lets the test go on, so the store is still compared and the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const VariableError& e) {
            EXPECT_TRUE(c.kind(e)) << e.what();
        }
        EXPECT_EQ(Dump(store), before);
    }
}

TEST_F(StoreTest, AddValueOfATypeNoTableHasStillListsTheKey) {
    AddLabel(DEFAULT);
    // The number 42 matches no table, so no value is stored and no error is raised, yet the key is
    // appended to the label. A listed key is therefore no proof that a value exists.
    store.AddValue("ghost", DEFAULT, 1.0f, static_cast<VariableType>(42));
    EXPECT_FALSE(store.ContainsKey("ghost"));
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"ghost"}));
}

TEST_F(StoreTest, AddValueToTheLabelTableMakesALabel) {
    AddLabel(DEFAULT);
    // The new label is two things at once: a label able to hold keys, and an entry in the default
    // label's own list.
    store.AddValue("Group", DEFAULT, Label{}, VariableType::Label);
    EXPECT_EQ(store.GetTypeOfTheKey("Group"), VariableType::Label);
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"Group"}));
    // A label may be listed under itself: it exists once the add is made.
    store.AddValue("Self", "Self", Label{}, VariableType::Label);
    EXPECT_EQ(Listed("Self"), (std::vector<std::string>{"Self"}));
}

TEST_F(StoreTest, LabelNamesCountAsKeys) {
    // Lists "a" before any value exists. AddValue looks for duplicates in the table and not in the
    // list, so it appends a second "a", as the check below shows.
    AddLabel(DEFAULT, {"a"});
    AddLabel("Other");
    store.AddValue("a", DEFAULT, 1.0f, VariableType::Float);
    EXPECT_TRUE(store.ContainsKey(DEFAULT));
    EXPECT_EQ(store.GetTypeOfTheKey(DEFAULT), VariableType::Label);
    EXPECT_EQ(store.GetValue<Label>(DEFAULT).keys, (std::vector<std::string>{"a", "a"}));

    // Removing a label's name removes the label; the variables stay.
    store.RemoveKey(DEFAULT);
    EXPECT_FALSE(store.labels.ContainsKey(DEFAULT));
    EXPECT_EQ(store.floats.At("a"), 1.0f);
    EXPECT_EQ(KeysOf(store.labels), (std::vector<std::string>{"Other"}));
}

TEST_F(StoreTest, UpdateVariableOfALabelNameRenamesItInPlace) {
    AddLabel(DEFAULT);
    AddLabel("Other", {"x", "y"});
    AddLabel("Third");
    // The label keeps its middle place and its keys x and y. The third argument names where a
    // listed key would move to; no label lists "Other", so nothing is moved.
    store.UpdateVariable("Other", "Renamed", DEFAULT);
    EXPECT_EQ(KeysOf(store.labels), (std::vector<std::string>{DEFAULT, "Renamed", "Third"}));
    EXPECT_EQ(Listed("Renamed"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(Listed(DEFAULT).empty()) << "no label listed the old name";
}

TEST_F(StoreTest, GetValueGivesTheDefaultForAnythingMissing) {
    AddLabel(DEFAULT);
    store.AddValue("speed", DEFAULT, 3.0f, VariableType::Float);
    // The next lines cover the ways to miss: a key that is absent, a type with no table, and a key
    // that sits in another type's table. None of them throws, so a caller cannot tell a stored
    // zero from a missing value.
    EXPECT_EQ(store.GetValue<float>("absent"), 0.0f);
    EXPECT_EQ(store.GetValue<int>("speed"), 0);
    EXPECT_EQ(store.GetValue<Color>("absent"), Color(0, 0, 0, 0));
    EXPECT_EQ(store.GetValue<Vector3>("speed"), Vector3());
    EXPECT_FALSE(store.GetValue<SpriteRef>("absent").GetHandle().index);
    EXPECT_TRUE(store.GetValue<Label>("absent").keys.empty());
}

TEST_F(StoreTest, RenamingKeepsValueTableAndPlaceAndMovesTheKeyToTheNewLabel) {
    AddLabel(DEFAULT);
    AddLabel("Other", {"x"});
    for (const char* k : {"a", "b", "c"}) store.AddValue(k, DEFAULT, 1.5f, VariableType::Float);
    // Gives "b" a value unlike its neighbours' 1.5, so the check after the rename proves that its
    // own value came along.
    store.floats.At("b") = 7.0f;

    // The table and the lists treat a rename differently: "b2" keeps the middle place in the float
    // table but goes to the end of the new label's list.
    store.UpdateVariable("b", "b2", "Other");
    EXPECT_EQ(KeysOf(store.floats), (std::vector<std::string>{"a", "b2", "c"}));
    EXPECT_EQ(store.floats.At("b2"), 7.0f);
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Listed("Other"), (std::vector<std::string>{"x", "b2"}));

    // Same key: only moves it to the end of the label's list.
    store.UpdateVariable("a", "a", DEFAULT);
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(KeysOf(store.floats), (std::vector<std::string>{"a", "b2", "c"}));

    // No label lists it: the new label is never looked up.
    store.floats.Add("loose", 2.0f);
    EXPECT_NO_THROW(store.UpdateVariable("loose", "tight", "Nowhere"));
    EXPECT_EQ(store.floats.At("tight"), 2.0f);
}

TEST_F(StoreTest, UpdateVariableErrorsComeBeforeAnyChange) {
    AddLabel(DEFAULT);
    store.AddValue("a", DEFAULT, 1.0f, VariableType::Float);
    store.AddValue("b", DEFAULT, 2.0f, VariableType::Float);
    store.AddValue("on", DEFAULT, true, VariableType::Bool);
    const std::string before = Dump(store);

    // The target label is checked here because "a" is listed and would have to move, unlike the
    // unlisted key in the test above.
    EXPECT_THROW(store.UpdateVariable("a", "a2", "Nowhere"), MissingKeyError);
    EXPECT_EQ(Dump(store), before);
    // Both keys are floats, so the rename would collide within one table.
    EXPECT_THROW(store.UpdateVariable("a", "b", DEFAULT), DuplicateKeyError);
    EXPECT_EQ(Dump(store), before);

    // Another table's key is no clash.
    store.UpdateVariable("on", "a", DEFAULT);
    EXPECT_TRUE(store.bools.At("a"));
    EXPECT_EQ(store.floats.At("a"), 1.0f);
}

TEST_F(StoreTest, AKeyInTwoTablesIsSeenInTheEarlierOneOnly) {
    AddLabel(DEFAULT);
    store.AddValue("k", DEFAULT, 1.0f, VariableType::Float);
    // Duplicates are checked per table, so this add succeeds, and the default label now lists "k"
    // twice.
    store.AddValue("k", DEFAULT, true, VariableType::Bool);
    EXPECT_TRUE(store.ContainsKey("k"));
    EXPECT_EQ(store.GetTypeOfTheKey("k"), VariableType::Float);
    // A typed read goes straight to its own table, so the bool is still reachable although the
    // float hides it from GetTypeOfTheKey.
    EXPECT_TRUE(store.GetValue<bool>("k"));

    // Renames the float alone. One of the two "k" listings is taken out and "k2" is appended, so
    // the list goes from k, k to k, k2.
    store.UpdateVariable("k", "k2", DEFAULT);
    EXPECT_TRUE(store.floats.ContainsKey("k2"));
    EXPECT_TRUE(store.bools.ContainsKey("k"));
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"k", "k2"}));

    // Back to k, k in the list. RemoveKey then drops the float and one listing, which leaves the
    // bool in view with the listing that remains.
    store.UpdateVariable("k2", "k", DEFAULT);
    store.RemoveKey("k");
    EXPECT_FALSE(store.floats.ContainsKey("k"));
    EXPECT_TRUE(store.bools.ContainsKey("k"));
    EXPECT_EQ(store.GetTypeOfTheKey("k"), VariableType::Bool);
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"k"})) << "one listing goes per removal";
}

TEST_F(StoreTest, RemoveKeyUnlistsFromTheFirstListingLabelOnly) {
    // Three listings in two labels for one value. The removal takes the first "k" of the first
    // label that has it and leaves the other two, even though the value is gone.
    AddLabel(DEFAULT, {"x", "k", "k"});
    AddLabel("Other", {"k"});
    store.floats.Add("k", 1.0f);
    store.RemoveKey("k");
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"x", "k"}));
    EXPECT_EQ(Listed("Other"), (std::vector<std::string>{"k"}));
    EXPECT_FALSE(store.ContainsKey("k"));

    const std::string before = Dump(store);
    // Removing an unknown key is a quiet no-op, where RemoveLabel throws for an unknown name.
    store.RemoveKey("nothing");
    EXPECT_EQ(Dump(store), before);
}

TEST_F(StoreTest, RemoveLabelHandsItsKeysToTheDefaultLabel) {
    AddLabel(DEFAULT, {"a"});
    AddLabel("Moves", {"c", "b"});
    AddLabel("Empty");
    store.floats.Add("b", 1.0f);
    // The keys are appended to the default label in their old order, c before b. Only "b" has a
    // value, which shows that the handover works on the lists and needs nothing in the tables.
    store.RemoveLabel("Moves");
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(KeysOf(store.labels), (std::vector<std::string>{DEFAULT, "Empty"}));
    EXPECT_EQ(store.floats.At("b"), 1.0f);

    std::vector<std::string> names;
    store.CopyLabels(names);
    EXPECT_EQ(names, (std::vector<std::string>{DEFAULT, "Empty"}));
}

TEST_F(StoreTest, RemoveLabelErrorsComeBeforeAnyChange) {
    AddLabel("Moves", {"a"});
    AddLabel("Empty");
    std::string before = Dump(store);
    EXPECT_THROW(store.RemoveLabel("Nowhere"), MissingKeyError);
    EXPECT_EQ(Dump(store), before);
    // No default label has been added yet, and "Moves" still lists a key that would have nowhere
    // to go.
    EXPECT_THROW(store.RemoveLabel("Moves"), MissingKeyError) << "no default label to take its keys";
    EXPECT_EQ(Dump(store), before);

    store.RemoveLabel("Empty");  // nothing to hand over: no default label needed
    EXPECT_FALSE(store.labels.ContainsKey("Empty"));

    AddLabel(DEFAULT, {"z"});
    before = Dump(store);
    // The default label exists and has a key by now, so this refusal is about removing the default
    // label itself.
    EXPECT_THROW(store.RemoveLabel(DEFAULT), VariableError);
    EXPECT_EQ(Dump(store), before);
}

TEST_F(StoreTest, ReplaceKeysSwapsTwoPlaces) {
    AddLabel(DEFAULT, {"a", "b", "c"});
    // No values were added, so the swap works on the label's list alone. The two named keys trade
    // places and "b" between them stays put.
    store.ReplaceKeys(DEFAULT, "a", "c");
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"c", "b", "a"}));
    // Naming the same key twice is allowed and changes nothing.
    store.ReplaceKeys(DEFAULT, "b", "b");
    EXPECT_EQ(Listed(DEFAULT), (std::vector<std::string>{"c", "b", "a"}));

    const std::string before = Dump(store);
    EXPECT_THROW(store.ReplaceKeys("Nowhere", "a", "b"), MissingKeyError);
    // The unknown key is tried first on one side and then on the other, so a swap that wrote one
    // place before looking up the second would show in the dump.
    EXPECT_THROW(store.ReplaceKeys(DEFAULT, "x", "b"), VariableError);
    EXPECT_THROW(store.ReplaceKeys(DEFAULT, "a", "x"), VariableError);
    EXPECT_EQ(Dump(store), before);
}

TEST_F(StoreTest, CopyKeysFollowsTheTableOrder) {
    AddLabel(DEFAULT);
    for (const char* k : {"z", "y", "x"}) store.AddValue(k, DEFAULT, Vector2(), VariableType::Vector2);
    // Removing "y" from z, y, x frees the middle place, and "w" takes it instead of going to the
    // end. Table order is therefore not always the order of adding.
    store.RemoveKey("y");
    store.AddValue("w", DEFAULT, Vector2(), VariableType::Vector2);
    std::optional<std::vector<std::string>> keys;
    store.CopyKeys<Vector2>(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "w", "x"}));
}
