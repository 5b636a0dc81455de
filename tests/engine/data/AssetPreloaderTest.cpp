#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/AssetPreloader.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/scene/Fixture.h"
#include "tests/support/TestDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A game folder: a build list, two scenes, a template the first names, a
// settings asset found by name, a "picture" in a folder with its settings.
class PreloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Resources::UnloadAll();
        Resources::SetRoot(Root());
        Write("scenes/build.json", R"(["scenes/First.scene.json", "scenes/Second.scene.json"])");
        Write("scenes/First.scene.json", R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe",
            "fields": {"label": "first"}}]}], "settings": {"uses": "templates/Plank.template.json",
            "art": "pictures/a.pic", "outside": "../outside.json"}})");
        Write("scenes/Second.scene.json", R"({"objects": [{"name": "Other"}]})");
        Write("templates/Plank.template.json", R"({"root": {"name": "Plank"}})");
        Write("Resources/Materials/Wood.json", R"({"type": "Nothing"})");
        Write("pictures/a.pic", "picture");
        Write("pictures/settings.json", R"({"a.pic": {}})");
        WriteBytes(dir.Path() / "outside.json", "{}");  // beside the game folder, not in it
    }
    void TearDown() override { Resources::UnloadAll(); }
    fs::path Root() const { return dir.Path() / "game"; }
    void Write(const std::string& rel, const std::string& text) { WriteBytes(Root() / rel, text); }
    fs::path File(const std::string& rel) const { return Root() / rel; }

    AssetPreloader::Settings Settings(std::string scene = {}) {
        AssetPreloader::Settings s;
        s.root = Root();
        s.scene = std::move(scene);
        s.decoders[".pic"] = [this](const fs::path& file) -> std::any {
            ++decoded;
            return ReadBytes(file);
        };
        return s;
    }

    TestDir dir;
    std::atomic<int> decoded{0};
};

}  // namespace

// The files come from the thread, not the disk: they are gone by the time
// the scene loads, yet it loads.
TEST_F(PreloadTest, SceneAndWhatItNamesLoadFromTheThreadNotTheDisk) {
    const struct {
        const char* scene;
        const char* expectsFile;
    } cases[] = {{"", "scenes/First.scene.json"},
                 {"Second", "scenes/Second.scene.json"},
                 {"scenes/Second.scene.json", "scenes/Second.scene.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        AssetPreloader preload(Settings(c.scene));
        EXPECT_TRUE(AssetPreloader::TakeJson(File(c.expectsFile)).has_value());
        EXPECT_TRUE(AssetPreloader::TakeJson(File("Resources/Materials/Wood.json")).has_value());
        // Handed over once.
        EXPECT_FALSE(AssetPreloader::TakeJson(File(c.expectsFile)).has_value());
    }

    decoded = 0;
    AssetPreloader preload(Settings());
    // The build list, the scene, the template it names, the material, the
    // picture's settings; not the other scene, nothing outside the folder.
    ASSERT_EQ(preload.JsonCount(), 5u);
    fs::remove(File("scenes/First.scene.json"));
    fs::remove(File("templates/Plank.template.json"));
    engine.Scenes().LoadBuildList();
    engine.Scenes().LoadScene(0);
    Frame();
    ASSERT_NE(engine.FindObject("Spawner"), nullptr);
    EXPECT_NE(AssetPreloader::TakeJson(File("./templates/../templates/Plank.template.json")), std::nullopt);
    EXPECT_EQ(AssetPreloader::TakeJson(dir.Path() / "outside.json"), std::nullopt);
    EXPECT_EQ(AssetPreloader::TakeJson(File("scenes/Second.scene.json")), std::nullopt);
    EXPECT_EQ(std::any_cast<std::string>(AssetPreloader::TakeDecoded(File("pictures/a.pic"))), "picture");
    EXPECT_FALSE(AssetPreloader::TakeDecoded(File("pictures/a.pic")).has_value());
    EXPECT_EQ(decoded.load(), 1);

    // Once finished, every load reads the disk again.
    Write("pictures/settings.json", R"({"changed": true})");
    preload.Finish();
    EXPECT_EQ(AssetPreloader::TakeJson(File("pictures/settings.json")), std::nullopt);
    EXPECT_TRUE(SceneLoader::ReadJsonFile(File("pictures/settings.json").string()).contains("changed"));
}

// A file the thread cannot parse is not held: the loader reads it and gives
// the same error it gives without the thread.
TEST_F(PreloadTest, BrokenFileGivesTheLoadersOwnError) {
    Write("templates/Plank.template.json", R"({"root": {"name": "Plank",)");
    Write("scenes/First.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
        "fields": {"label": 3}}]}], "settings": {"uses": "templates/Plank.template.json"}})");
    auto errorOf = [&](const std::string& rel, bool scene) {
        try {
            if (scene) engine.Scenes().LoadNow(rel, 0);
            else Resources::LoadPath(rel, nullptr);
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    const std::string templateAlone = errorOf("templates/Plank.template.json", false);
    const std::string sceneAlone = errorOf("scenes/First.scene.json", true);
    ASSERT_NE(templateAlone.find("not valid JSON"), std::string::npos) << templateAlone;
    ASSERT_NE(sceneAlone.find("/objects/0/components/0/fields/label"), std::string::npos) << sceneAlone;

    Resources::UnloadAll();
    AssetPreloader preload(Settings());
    EXPECT_EQ(errorOf("templates/Plank.template.json", false), templateAlone);
    EXPECT_EQ(errorOf("scenes/First.scene.json", true), sceneAlone);
    EXPECT_EQ(engine.FindObject("A"), nullptr);
}

// A thread that takes too long is given up on with a clear line, and the
// game reads the files itself; its end does not wait for ever either.
TEST_F(PreloadTest, ThreadPastItsBoundIsGivenUp) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    AssetPreloader::Settings s = Settings();
    s.bound = std::chrono::milliseconds(50);
    s.decoders[".pic"] = [released](const fs::path&) -> std::any {
        released.wait_for(std::chrono::seconds(10));
        return {};
    };
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    {
        AssetPreloader preload(std::move(s));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(AssetPreloader::TakeJson(File("scenes/First.scene.json")), std::nullopt);
        EXPECT_EQ(AssetPreloader::TakeJson(File("scenes/Second.scene.json")), std::nullopt);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(SceneLoader::ReadJsonFile(File("scenes/First.scene.json").string()).contains("objects"));
        release.set_value();
    }
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("did not finish within 50 ms"), std::string::npos) << errors[0];
}
