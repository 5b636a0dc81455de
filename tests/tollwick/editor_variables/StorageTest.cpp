/*
 * Takes the variable store and the event components through real files: a store is saved and
 * loaded as JSON, a damaged store must fail its load, and a scene file places and binds the
 * components. The fixture points the engine's process-wide resource root at a temporary folder for
 * each test and empties the resource cache before and after. Recorder and Sender are small
 * components registered by name, so that scene JSON can use them as the receiving and the sending
 * end of an event.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "tollwick/editor_variables/EditorWindowOpener.h"
#include "tollwick/editor_variables/Events/EditorBoolEvent.h"
#include "tollwick/editor_variables/Events/EditorColorEvent.h"
#include "tollwick/editor_variables/Events/EditorFloatEvent.h"
#include "tollwick/editor_variables/Events/EditorSpriteEvent.h"
#include "tollwick/editor_variables/Events/EditorVector3Event.h"
#include "tollwick/editor_variables/RegisterEditorVariableTypes.h"

using namespace Tollwick::EditorVariables;
using engine::Color;
using engine::Json;
using engine::Vector2;
using engine::Vector3;
namespace fs = std::filesystem;

namespace {

// What the scene's listeners received.
class Recorder : public engine::Component {
public:
    // All handlers append to one list, so a comparison also checks the order in which the events
    // arrived.
    std::vector<std::string> seen;
    // The expected texts, such as "float 8", rely on fmt writing a whole float without a decimal
    // part.
    void Float(float f) { seen.push_back(fmt::format("float {}", f)); }
    void Bool(bool b) { seen.push_back(fmt::format("bool {}", b)); }
    void Tint(Color c) { seen.push_back(fmt::format("color {} {} {} {}", c.r, c.g, c.b, c.a)); }
    void Place(Vector3 v) { seen.push_back(fmt::format("vector3 {} {} {}", v.x, v.y, v.z)); }
};

// Raises a value into whatever the scene bound, as a slider or a tool would.
class Sender : public engine::Component {
public:
    // Registered as a field, so a scene file can fill in its listeners under the name "changed".
    engine::UIEvent1<float> changed;
};

// A throwaway assets folder, the types registered, a headless engine.
class StorageTest : public StoreTest {
protected:
    void SetUp() override {
        // Types must be registered before a store or scene is read, since the JSON refers to them
        // by these names.
        RegisterEditorVariableTypes();
        engine::TypeRegistry::Register<Recorder>("Recorder")
            .Method("Float", &Recorder::Float)
            .Method("Bool", &Recorder::Bool)
            .Method("Tint", &Recorder::Tint)
            .Method("Place", &Recorder::Place);
        engine::TypeRegistry::Register<Sender>("Sender").Field("changed", &Sender::changed);
        // The process id and the test name keep test runs that happen at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("octaroll-editorvars-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder with the same name, and its files must not
        // be loaded here.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "Resources");
        // The cache outlives a single test, so it is emptied before the root moves; otherwise a
        // resource from another folder could be returned.
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir);
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next line reads it. The subfolder must already exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    static Json ReadJson(const fs::path& file) { return engine::SceneLoader::ReadJsonFile(file.string()); }

    // Fixture members are built before SetUp runs, so the engine exists before the types are
    // registered; they only need to be there by the time a test loads something.
    engine::Engine engine{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    fs::path dir;
};

}  // namespace

TEST_F(StorageTest, StoreRoundTripsThroughTheEngineJsonStorage) {
    // Resources takes ownership of the sprite and knows it by its path, which is what the saved
    // store writes in place of the pixels.
    auto* sprite =
        static_cast<engine::Sprite*>(engine::Resources::Add(std::make_unique<engine::Sprite>(), "sprites/icon.png"));
    AddLabel(DEFAULT);
    AddLabel("Looks");
    store.AddValue("speed", DEFAULT, 2.5f, VariableType::Float);
    store.AddValue("gone", DEFAULT, 1.0f, VariableType::Float);
    store.AddValue("jump", DEFAULT, 4.0f, VariableType::Float);
    // Frees the second slot, which "height" then fills, so the file lists speed, height, jump and
    // not the order of adding.
    store.RemoveKey("gone");
    store.AddValue("height", DEFAULT, 0.5f, VariableType::Float);  // takes the freed slot
    store.AddValue("tint", "Looks", Color(0.1f, 0.2f, 0.3f, 0.4f), VariableType::Color);
    store.AddValue("offset", "Looks", Vector2(1, -1), VariableType::Vector2);
    store.AddValue("spawn", DEFAULT, Vector3(1, 2, 3), VariableType::Vector3);
    store.AddValue("icon", "Looks", SpriteRef(sprite), VariableType::Sprite);
    // An empty sprite reference has to survive as well: it is written as null beside the path of
    // "icon".
    store.AddValue("blank", "Looks", SpriteRef(), VariableType::Sprite);
    store.AddValue("hard", DEFAULT, true, VariableType::Bool);
    // The dump is taken before saving, so the loaded store can be compared with it as a whole.
    const std::string before = Dump(store);

    const fs::path file = dir / "Resources" / "Variables.json";
    engine::Resources::Save(store, file);
    const Json doc = ReadJson(file);
    EXPECT_EQ(doc["type"], "EditorVariables");
    EXPECT_EQ(doc["fields"]["floats"],
              Json::parse(R"({"keys": ["speed", "height", "jump"], "values": [2.5, 0.5, 4.0]})"));
    EXPECT_EQ(doc["fields"]["sprites"]["values"], Json::parse(R"(["sprites/icon.png", null])"));
    EXPECT_EQ(doc["fields"]["labels"]["keys"], Json::parse(R"(["Default Label", "Looks"])"));

    // Load takes the name without folder or extension, while the file was saved as
    // Resources/Variables.json under the root.
    auto* back = engine::Resources::Load<EditorVariables>("Variables");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Dump(*back), before);
    // The stored path must lead back to the very same sprite object, which is still held by
    // Resources.
    EXPECT_EQ(back->GetValue<SpriteRef>("icon").Get(), sprite);
    EXPECT_EQ(back->GetValue<float>("height"), 0.5f);
    EXPECT_EQ(back->labels.At("Looks").keys, (std::vector<std::string>{"tint", "offset", "icon", "blank"}));
}

TEST_F(StorageTest, BrokenTableFailsTheLoadWithItsMessage) {
    // Three keys against two values: the load hook of this one table has to refuse, and that must
    // fail the whole store.
    Write("Resources/Broken.json", R"({"type": "EditorVariables", "fields": {
        "bools": {"keys": ["a", "b", "c"], "values": [true, false]}}})");
    try {
        engine::Resources::LoadPath("Resources/Broken.json", engine::TypeRegistry::Of<EditorVariables>());
        FAIL() << "loaded a broken store";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("there are 3 keys and 2 values after deserialization. Make sure that both "
                                             "key and value types are serializable."),
                  std::string::npos)
            << e.what();
        // The error names the place of the damaged table within the document, not just the file.
        EXPECT_EQ(e.Path(), "/fields/bools");
    }
}

TEST_F(StorageTest, ScenesPlaceTheEventComponentsAndBindTheirInvoke) {
    // Listeners are bound by object id, component type and method name. The Slider's Sender calls
    // Invoke on the EditorFloatEvent, which in turn calls the Recorder, so two bindings are
    // chained. The vector event has modifier values but no modifierEnabed, so they must stay
    // unused.
    Write("scenes/Tool.scene.json", R"({"objects": [
      {"name": "Listener", "id": "rec", "components": [{"type": "Recorder"}, {"type": "EditorWindowOpener"}]},
      {"name": "Speed", "id": "speed", "components": [{"type": "EditorFloatEvent", "fields": {
          "key": "speed", "modifierEnabed": true, "modifier": {"add": 1, "multiply": 2},
          "Event": [{"target": "rec", "component": "Recorder", "method": "Float"}]}}]},
      {"name": "Flags", "components": [
          {"type": "EditorBoolEvent", "fields": {"key": "hard",
              "Event": [{"target": "rec", "component": "Recorder", "method": "Bool"}]}},
          {"type": "EditorColorEvent", "fields": {"key": "tint", "modifierEnabed": true, "modifier": {"alpha": 0.5},
              "Event": [{"target": "rec", "component": "Recorder", "method": "Tint"}]}},
          {"type": "EditorVector3Event", "fields": {"key": "spawn", "modifier": {"add": [1, 1, 1], "multiply": 2},
              "Event": [{"target": "rec", "component": "Recorder", "method": "Place"}]}},
          {"type": "EditorSpriteEvent", "fields": {"key": "icon"}}]},
      {"name": "Slider", "components": [{"type": "Sender", "fields": {
          "changed": [{"target": "speed", "component": "EditorFloatEvent", "method": "Invoke"}]}}]}]})");
    engine.Scenes().LoadNow("scenes/Tool.scene.json", 0);
    auto* rec = engine.FindFirst<Recorder>();
    auto* speed = engine.FindFirst<EditorFloatEvent>();
    // Both pointers are used below, so a missing component must end the test here.
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(speed, nullptr);
    EXPECT_NE(engine.FindFirst<EditorWindowOpener>(), nullptr);
    EXPECT_EQ(speed->key, "speed");
    EXPECT_EQ(engine.FindFirst<EditorSpriteEvent>()->key, "icon");

    // The value travels from Sender through EditorFloatEvent to Recorder and becomes (3 + 1) x 2 =
    // 8 on the way.
    engine.FindFirst<Sender>()->changed.Invoke(3.0f);
    engine.FindFirst<EditorBoolEvent>()->Invoke(true);
    engine.FindFirst<EditorColorEvent>()->Invoke(Color(1, 0, 0, 1));
    engine.FindFirst<EditorVector3Event>()->Invoke(Vector3(1, 2, 3));  // its modifier is off
    // With its modifier on, the vector would have arrived as (4, 6, 8). The exact list also shows
    // that loading the scene raised nothing by itself.
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"float 8", "bool true", "color 1 0 0 0.5", "vector3 1 2 3"}));
}
