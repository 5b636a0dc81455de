/*
 * Checks a dictionary that keeps its entries in slots and copies them to and from two parallel
 * lists for storage. OnBeforeStore fills the key and value lists from the map, and OnAfterLoad
 * rebuilds the map from them, so changes to the map show in the lists only after the store hook
 * has run. Most tests call the hooks by hand to see each half alone; the last goes through the
 * engine's codec, which has to call them itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Codec.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TypeRegistry.h"
#include "tollwick/editor_variables/DuplicateKeyError.h"
#include "tollwick/editor_variables/MissingKeyError.h"
#include "tollwick/editor_variables/SerializableDictionary.h"

using namespace Tollwick::EditorVariables;
using engine::Json;

namespace {

using Dict = SerializableDictionary<std::string, int>;

class SerializableDictionaryTest : public ::testing::Test {
protected:
    // ReadLists looks up the type and its fields in the registry, so the registration has to come
    // before any test body.
    void SetUp() override { Dict::RegisterType("SerializableDictionary<string, int>"); }

    // The lists as the engine's storage reads them, without the hook, then the hook.
    static void ReadLists(Dict& d, const Json& keys, const Json& values) {
        engine::LoadContext ctx("test");
        const engine::TypeInfo* type = engine::TypeRegistry::Of<Dict>();
        type->FindField("keys")->read(&d, keys, ctx);
        type->FindField("values")->read(&d, values, ctx);
    }

    // Copies the entries in iteration order, so comparing the result checks the order as well as
    // the contents.
    static std::vector<std::pair<std::string, int>> Pairs(const Dict& d) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& [k, v] : d) out.emplace_back(k, v);
        return out;
    }
};

}  // namespace

TEST_F(SerializableDictionaryTest, StoredOrderIsSlotOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> script;  // "+k" adds k, "-k" removes k, "clear"
        std::vector<std::string> stored;
    };
    // Freed slots are taken back last in, first out. In the third case a frees slot 0 and c slot
    // 2, so d takes 2, e takes 0 and f is appended: e, b, d, f. Removing every key keeps the free
    // slots: after -a and -b, c goes to slot 1 and d to slot 0.
    const Case cases[] = {
        {"insertion order", {"+a", "+b", "+c"}, {"a", "b", "c"}},
        {"a freed slot is reused", {"+a", "+b", "+c", "-b", "+d"}, {"a", "d", "c"}},
        {"the most recently freed first", {"+a", "+b", "+c", "-a", "-c", "+d", "+e", "+f"}, {"e", "b", "d", "f"}},
        {"re-added key keeps its place", {"+a", "+b", "+c", "-b", "+b"}, {"a", "b", "c"}},
        {"clear starts again", {"+a", "+b", "-a", "clear", "+c", "+d"}, {"c", "d"}},
        {"emptied but not cleared", {"+a", "+b", "-a", "-b", "+c", "+d"}, {"d", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d;
        // Each added key gets its own number, so a value stored beside the wrong key is noticed
        // below.
        int n = 0;
        for (const std::string& step : c.script) {
            // The whole word has to be tested first; otherwise "clear" would reach the last branch
            // and remove the key "lear".
            if (step == "clear") d.Clear();
            else if (step[0] == '+') d.Add(step.substr(1), ++n);
            else d.Remove(step.substr(1));
        }
        d.OnBeforeStore();
        EXPECT_EQ(d.StoredKeys(), c.stored);
        // The loop below indexes both lists, so a wrong length must end the test here.
        ASSERT_EQ(d.StoredValues().size(), c.stored.size());
        for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(d.StoredValues()[i], d.At(c.stored[i]));
        EXPECT_EQ(d.Keys(), c.stored);
    }
}

TEST_F(SerializableDictionaryTest, StoringAgainReplacesTheLists) {
    Dict d;
    d.OnBeforeStore();
    EXPECT_TRUE(d.StoredKeys().empty());
    EXPECT_TRUE(d.StoredValues().empty());

    d.Add("a", 1);
    d.Add("b", 2);
    d.OnBeforeStore();
    // Storing twice in a row must not append, which would leave four entries in place of two.
    d.OnBeforeStore();
    EXPECT_EQ(d.StoredKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.StoredValues(), (std::vector<int>{1, 2}));

    d.Remove("a");
    EXPECT_EQ(d.StoredKeys().size(), 2u) << "between hooks the lists are left alone";
    d.OnBeforeStore();
    EXPECT_EQ(d.StoredKeys(), (std::vector<std::string>{"b"}));
}

TEST_F(SerializableDictionaryTest, LoadFollowsListOrderAndStoresBackTheSame) {
    Dict d;
    // This key is not in the lists read next, so it must be gone after the load.
    d.Add("stale", 9);
    // The keys are deliberately unsorted: a map that sorted them would give a, m, z.
    ReadLists(d, Json::array({"z", "a", "m"}), Json::array({1, 2, 3}));
    d.OnAfterLoad();
    EXPECT_EQ(Pairs(d), (std::vector<std::pair<std::string, int>>{{"z", 1}, {"a", 2}, {"m", 3}}));
    d.OnBeforeStore();
    EXPECT_EQ(d.StoredKeys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(d.StoredValues(), (std::vector<int>{1, 2, 3}));

    // Two empty lists have equal lengths and are a valid load, which also clears the three entries
    // from before.
    ReadLists(d, Json::array(), Json::array());
    EXPECT_NO_THROW(d.OnAfterLoad());
    EXPECT_EQ(d.Count(), 0u);
}

TEST_F(SerializableDictionaryTest, UnequalListsFailTheLoadAndLeaveTheMapEmpty) {
    struct Case {
        Json keys, values;
        const char* message;
    };
    const Case cases[] = {
        {Json::array({"a", "b", "c"}), Json::array({1, 2}),
         "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
         "serializable."},
        {Json::array({"a", "b"}), Json::array({1, 2, 3}),
         "there are 2 keys and 3 values after deserialization. Make sure that both key and value types are "
         "serializable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Dict d;
        // The old entry shows that a failed load still empties the map and does not keep the
        // earlier contents.
        d.Add("old", 1);
        ReadLists(d, c.keys, c.values);
        try {
            d.OnAfterLoad();
            // ADD_FAILURE records the error and carries on, so the checks after the try block
            // still run.
            ADD_FAILURE() << "loaded unequal lists";
        } catch (const VariableError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(d.Count(), 0u);
        EXPECT_EQ(d.StoredKeys().size(), c.keys.size()) << "the lists stay as loaded";
        EXPECT_EQ(d.StoredValues().size(), c.values.size());
    }
}

TEST_F(SerializableDictionaryTest, RepeatedStoredKeyStopsTheLoadAtTheRepeat) {
    Dict d;
    // The third entry repeats "a": the load throws there, "a" keeps its first value 1, and "c" is
    // never reached.
    ReadLists(d, Json::array({"a", "b", "a", "c"}), Json::array({1, 2, 3, 4}));
    EXPECT_THROW(d.OnAfterLoad(), DuplicateKeyError);
    EXPECT_EQ(Pairs(d), (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
}

TEST_F(SerializableDictionaryTest, MapErrorsChangeNothing) {
    Dict d;
    d.Add("a", 1);
    EXPECT_THROW(d.Add("a", 2), DuplicateKeyError);
    EXPECT_EQ(d.At("a"), 1);
    EXPECT_EQ(d.Count(), 1u);
    // A missing key is reported in three ways: At throws, Remove returns false and Find returns
    // null.
    EXPECT_THROW(d.At("b"), MissingKeyError);
    EXPECT_FALSE(d.Remove("b"));
    EXPECT_EQ(d.Find("b"), nullptr);
}

TEST_F(SerializableDictionaryTest, EngineStorageCallsBothHooks) {
    Dict d;
    d.Add("x", 1);
    d.Add("y", 2);
    d.Remove("x");
    // "w" takes the slot that "x" freed, so it is written ahead of "y" although it was added
    // later.
    d.Add("w", 3);
    engine::SaveContext save("test");
    Json out;
    engine::Codec<Dict>::Write(d, out, save);
    EXPECT_EQ(out, Json::parse(R"({"keys": ["w", "y"], "values": [3, 2]})"));

    Dict back;
    engine::LoadContext load("test");
    engine::Codec<Dict>::Read(out, back, load);
    EXPECT_EQ(Pairs(back), (std::vector<std::pair<std::string, int>>{{"w", 3}, {"y", 2}}));

    const Json bad = Json::parse(R"({"keys": ["a", "b", "c"], "values": [1, 2]})");
    try {
        // Through the codec the failed hook surfaces as engine::DataError. The test looks for the
        // hook's message inside the text, so the engine may add words around it.
        engine::Codec<Dict>::Read(bad, back, load);
        ADD_FAILURE() << "loaded unequal lists";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("there are 3 keys and 2 values after deserialization."), std::string::npos)
            << e.what();
    }
}
