/*
 * Checks how the render block of a scene file reaches the process-wide RenderSettings, and when it
 * gives way to code, to another scene or to the defaults. Tests that load a scene first write it
 * into a temporary folder, start an engine rooted there and read the static settings back after
 * the load. These settings and the resource root outlive an engine, so SetUp resets the first and
 * TearDown restores the second.
 */
#include <unistd.h>

#include <string>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets the fog colour from its own hook while its scene loads.
class FogPainter : public Component {
public:
    // Magenta is neither the file's colour nor the default, so the final value tells whose write
    // came last.
    void OnCreated() override { RenderSettings::SetFogColor(Color::magenta); }
};

// A throwaway assets folder with the scenes each test writes.
class RenderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        // Scene files name components by this string, so it must be registered before a scene with
        // a FogPainter loads.
        TypeRegistry::Register<FogPainter>("FogPainter");
        RenderSettings::Reset();
        // The process id keeps test processes running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("octaroll-render-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override {
        Resources::SetRoot(OCTAROLL_ASSETS_DIR);
        fs::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before any load.
    void Write(const std::string& name, const std::string& json) { std::ofstream(dir / "scenes" / name) << json; }
    std::unique_ptr<Engine> MakeEngine() { return std::make_unique<Engine>(EngineConfig{nullptr, dir.string()}); }

    fs::path dir;
};

constexpr const char* kFoggy = R"({"settings": {"render": {"fog": true, "fogColor": "#FF8000", "fogStart": 4,
    "fogEnd": 20, "ambient": [0.1, 0.2, 0.3]}}, "objects": [{"name": "A"}]})";

}  // namespace

TEST_F(RenderSettingsTest, SceneSettingsComeInWithTheSceneAndGoWithIt) {
    Write("Foggy.scene.json", kFoggy);
    Write("Plain.scene.json", R"({"objects": [{"name": "B"}]})");
    auto eng = MakeEngine();
    eng->Scenes().LoadNow("scenes/Foggy.scene.json", 0);
    EXPECT_TRUE(RenderSettings::Fog());
    // The hex byte 80 is 128, so green is 128 / 255, about 0.502, and not 0.5.
    EXPECT_EQ(RenderSettings::FogColor(), Color(1, 128.0f / 255, 0));
    EXPECT_FLOAT_EQ(RenderSettings::FogStartDistance(), 4);
    EXPECT_FLOAT_EQ(RenderSettings::FogEndDistance(), 20);
    EXPECT_EQ(RenderSettings::AmbientLight(), Color(0.1f, 0.2f, 0.3f));
    // Changed in play, the colour holds until another scene loads.
    RenderSettings::SetFogColor(Color::green);
    // A whole frame passes to show that the file's values are applied at load and not again on
    // each frame.
    eng->RunFrame(0.01f);
    EXPECT_EQ(RenderSettings::FogColor(), Color::green);
    eng->Scenes().LoadNow("scenes/Plain.scene.json", 1);
    // This scene has no settings block, so the defaults return instead of the foggy scene's values
    // or the green set in play.
    EXPECT_FALSE(RenderSettings::Fog());
    EXPECT_EQ(RenderSettings::FogColor(), Color(0.5f, 0.5f, 0.5f));
}

TEST_F(RenderSettingsTest, HooksOfTheLoadingSceneSeeAndKeepTheirChanges) {
    Write("Painted.scene.json", R"({"settings": {"render": {"fog": true, "fogColor": "#FF8000"}},
        "objects": [{"name": "Painter", "components": [{"type": "FogPainter"}]}]})");
    auto eng = MakeEngine();
    // The file's settings must be applied before OnCreated runs; the other way round, the orange
    // from the file would replace the magenta.
    eng->Scenes().LoadNow("scenes/Painted.scene.json", 0);
    EXPECT_TRUE(RenderSettings::Fog());
    EXPECT_EQ(RenderSettings::FogColor(), Color::magenta);
}

// Scene ids start again in every engine; a fresh engine loading the same
// file must not keep what the last one changed.
TEST_F(RenderSettingsTest, AFreshEngineReadsTheFileAgain) {
    Write("Foggy.scene.json", kFoggy);
    for (int round = 0; round < 3; ++round) {
        auto eng = MakeEngine();
        eng->Scenes().LoadNow("scenes/Foggy.scene.json", 0);
        EXPECT_EQ(RenderSettings::FogColor(), Color(1, 128.0f / 255, 0)) << "round " << round;
        // Leaves blue in the static settings, so the next round passes only if its load really
        // applies the file.
        RenderSettings::SetFogColor(Color::blue);
    }
}

TEST_F(RenderSettingsTest, BadSettingsAreReportedWithTheirPlaceAndIgnored) {
    struct Case {
        const char* render;
        const char* place;
    };
    // The cases are a wrong type, an unknown key, a colour with too few numbers and a block that
    // is no object. The first three also hold a valid "fog": true, which must stay unapplied: one
    // bad entry drops the whole block.
    const Case cases[] = {
        {R"({"fog": true, "fogStart": "far"})", "/settings/render/fogStart"},
        {R"({"fog": true, "fogColour": "#FFFFFF"})", "/settings/render/fogColour"},
        {R"({"fog": true, "ambient": [1, 2]})", "/settings/render/ambient"},
        {R"("foggy")", "/settings/render"},
    };
    for (const Case& c : cases) {
        Write("Bad.scene.json", std::string(R"({"settings": {"render": )") + c.render + R"(}, "objects": []})");
        auto eng = MakeEngine();
        // The capture has to exist before the load, which is when the report is logged.
        LogCapture log;
        eng->Scenes().LoadNow("scenes/Bad.scene.json", 0);
        EXPECT_FALSE(RenderSettings::Fog()) << c.render;
        bool named = false;
        for (const auto& line : log.Lines()) {
            // File and place must stand in the same log line, so that one message is enough to
            // find the mistake.
            named |= line.find("Bad.scene.json") != std::string::npos && line.find(c.place) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.render;
    }
}

TEST_F(RenderSettingsTest, AnEmptySceneMadeInCodeLeavesTheSettingsAlone) {
    auto eng = MakeEngine();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color::yellow);
    // An object made in code needs no scene file, so there is no load that could reset or replace
    // the values set above.
    eng->CreateObject("Loose");
    EXPECT_TRUE(RenderSettings::Fog());
    EXPECT_EQ(RenderSettings::FogColor(), Color::yellow);
}
