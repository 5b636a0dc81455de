// The tracking-permission step off iOS, and the portrait/landscape switch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UITypes.h"
#include "tollwick/tracking/AutoSwitchLayout.h"
#include "tollwick/tracking/ContextScreenManager.h"
#include "tollwick/tracking/ContextScreenView.h"
#include "tollwick/tracking/TrackingTypes.h"
#include "tests/support/Frames.h"

using namespace Tollwick::AppTrackingTransparency;
namespace fs = std::filesystem;

namespace {

// Counts how often its object is switched on and off.
class Switches : public engine::Component {
public:
    void OnEnabled() override { ++on; }
    void OnDisabled() override { ++off; }
    int on = 0;
    int off = 0;
};

// Holds an engine that reads its scenes and templates from a directory made for the one test. A
// test writes its files first, then calls Start, loads a scene and steps it with Frame. SetUp
// builds no engine, so Frame and the lookups need Start to have run.
class Tracking : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs in parallel processes apart, and the test name keeps
        // tests within one process apart.
        dir_ = fs::temp_directory_path() / ("octaroll-tracking-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would otherwise add its files to
        // this test.
        fs::remove_all(dir_);
        // A parameterised test has a slash in its name, so dir_ can be two levels deep;
        // create_directories makes the missing parent too.
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir_);
        engine::RegisterUITypes();
        RegisterTrackingTypes();
        // The scene text in Build names this component as "Switches", so the name has to be
        // registered before such a scene is loaded.
        engine::TypeRegistry::Register<Switches>("Switches");
        test_support::ResetProcessState();
    }
    void TearDown() override {
        // The engine goes first, so its objects do not outlive the resources and files they were
        // loaded from.
        engine_.reset();
        engine::Resources::UnloadAll();
        fs::remove_all(dir_);
        test_support::ResetProcessState();
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the engine reads it. The folder must exist: SetUp makes "scenes" and "templates", and a
    // stream that cannot open its file drops the text silently.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    void Start(std::vector<std::string> buildList) {
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir_.string()});
        engine_->Scenes().SetBuildList(std::move(buildList));
    }
    void Frame() { test_support::RunFrames(*engine_, 1); }

    fs::path dir_;
    // Built before SetUp runs, so a count of log lines covers the setup and the scene load as well
    // as the frames.
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

TEST_F(Tracking, ContextScreenLoadsItsSceneInItsFirstFrameAndNeverShowsThePrefab) {
    // The template is real and holds a ContextScreenView, so finding no such view at the end means
    // it was not created, rather than that there was nothing to create.
    Write("templates/ContextScreen.template.json",
          R"({"root": {"name": "ContextScreenView", "components": [{"type": "ContextScreenView"}]}})");
    Write("scenes/Context.scene.json", R"({"objects": [{"name": "Context", "components": [
        {"type": "ContextScreenManager", "fields": {
          "contextScreenPrefab": "templates/ContextScreen.template.json", "scenePath": "Next"}}]}]})");
    Write("scenes/Next.scene.json", R"({"objects": []})");
    Start({"scenes/Context.scene.json", "scenes/Next.scene.json"});
    std::vector<std::string> scenes;
    // Added before the first load, so the change to "Context" is recorded as well as the one to
    // "Next".
    engine_->Scenes().activeSceneChanged.AddListener(
        [&](const engine::Scene&, const engine::Scene& next) { scenes.push_back(next.name); });
    engine_->Scenes().LoadScene("Context");
    Frame();  // the scene starts: the check is skipped and the load asked for
    EXPECT_TRUE(log_.Contains("App tracking transparency status check skipped because the platform is not iOS."));
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Debug), 1u) << "a desktop player has no use for it";
    // The first frame asks for the load but does not carry it out; the next frame makes the change
    // of scene.
    EXPECT_TRUE(engine_->Scenes().HasPendingLoad());
    Frame();
    // Comparing the whole list also rules out a repeated or additional scene change.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Context", "Next"}));
    EXPECT_TRUE(engine_->FindAll<ContextScreenView>().empty());
}

TEST_F(Tracking, RequestingTrackingOnlySaysSo) {
    Start({});
    engine::SceneObject* obj = engine_->CreateObject("View");
    auto* view = obj->AddComponent<ContextScreenView>();
    int raised = 0;
    // The returned id is the handle for taking this listener off again, after which the count must
    // be back at zero.
    const auto id = view->AddSentTrackingAuthorizationRequest([&] { ++raised; });
    view->RequestAuthorizationTracking();
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(log_.ContainsSubstring("the platform is not iOS"));
    view->RemoveSentTrackingAuthorizationRequest(id);
    EXPECT_EQ(view->SentTrackingAuthorizationRequestListenerCount(), 0u);
}

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    bool landscape;
};

// The test library finds this by argument type; without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// Serves both TEST_P and TEST_F. GetParam may be called only in the TEST_P tests, since the others
// run without a parameter.
class LayoutSwitch : public Tracking, public testing::WithParamInterface<ScreenCase> {
protected:
    // Loads the scene and runs its first frame, so a screen size meant for that frame must be set
    // before the call. With bothSet false the landscape reference is written as null, while the
    // landscape object itself still exists.
    void Build(bool bothSet = true) {
        Write("scenes/Layouts.scene.json", std::string(R"({"objects": [
            {"name": "Switch", "components": [{"type": "AutoSwitchLayout", "fields": {
               "portraitModeLayoutTransform": "portrait", "landscapeModeLayoutTransform": )") +
                                               (bothSet ? R"("landscape")" : "null") + R"(}}]},
            {"name": "Portrait", "id": "portrait", "components": [{"type": "RectTransform"}, {"type": "Switches"}]},
            {"name": "Landscape", "id": "landscape", "components": [{"type": "RectTransform"},
            {"type": "Switches"}]}]})");
        Start({"scenes/Layouts.scene.json"});
        engine_->Scenes().LoadScene("Layouts");
        Frame();
    }
    // The tests also use these lookups for the layout that is switched off, so they depend on
    // inactive objects being found.
    engine::SceneObject& Portrait() { return *engine_->FindObject("Portrait"); }
    engine::SceneObject& Landscape() { return *engine_->FindObject("Landscape"); }
    AutoSwitchLayout& Switch() { return *engine_->FindObject("Switch")->GetComponent<AutoSwitchLayout>(); }
};

}  // namespace

TEST_P(LayoutSwitch, ShowsTheLayoutOfTheScreenShape) {
    const ScreenCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    Build();
    Frame();
    EXPECT_EQ(Landscape().ActiveSelf(), c.landscape);
    EXPECT_EQ(Portrait().ActiveSelf(), !c.landscape);
    // The casts matter: as integers 1080 / 1920 would be 0 instead of 0.5625. The square gives
    // exactly 1 and counts as portrait, so landscape needs a ratio above 1.
    EXPECT_FLOAT_EQ(Switch().PreviousAspectRatio(), float(c.width) / float(c.height));
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutSwitch,
                         testing::Values(ScreenCase{"Portrait1080x1920", 1080, 1920, false},
                                         ScreenCase{"Landscape1920x1080", 1920, 1080, true},
                                         ScreenCase{"SquareIsPortrait", 1080, 1080, false}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutSwitch, SwitchesOncePerChangeOfRatio) {
    Build();
    for (int i = 0; i < 5; ++i) Frame();
    auto* landscapeSwitches = Landscape().GetComponent<Switches>();
    // Both layouts load active, which is the first "on" of each. The first frame then finds a
    // screen that is not landscape and turns the landscape layout off.
    EXPECT_EQ(landscapeSwitches->off, 1) << "the first frame switches once";
    engine::Screen::SetSize(1920, 1080);
    for (int i = 0; i < 5; ++i) Frame();
    // One from loading and one from this switch. Five frames at the same size must not add more.
    EXPECT_EQ(landscapeSwitches->on, 2);
    EXPECT_EQ(landscapeSwitches->off, 1);
    // 2160 / 1215 and 1920 / 1080 are both 16 / 9, about 1.7778, so the ratio is compared and not
    // the pixel size.
    engine::Screen::SetSize(2160, 1215);  // the same shape, bigger: no switch
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(landscapeSwitches->on, 2);
    engine::Screen::SetSize(1080, 1920);
    Frame();
    EXPECT_EQ(landscapeSwitches->off, 2);
    EXPECT_TRUE(Portrait().ActiveSelf());
}

TEST_F(LayoutSwitch, DoesNothingWhileALayoutIsUnset) {
    // With both layouts set, this size would turn the portrait layout off, so finding it active
    // shows that the switch held back.
    engine::Screen::SetSize(1920, 1080);
    Build(false);
    Frame();
    EXPECT_TRUE(Portrait().ActiveSelf());
    EXPECT_TRUE(Landscape().ActiveSelf());
    EXPECT_EQ(Switch().PreviousAspectRatio(), 0.0f) << "not remembered either";
}

TEST(AutoSwitchLayoutRatio, ApproximatelyIsRelativeWithAFloor) {
    EXPECT_TRUE(AutoSwitchLayout::Approximately(0.5625f, 0.5625f));
    EXPECT_TRUE(AutoSwitchLayout::Approximately(1080.0f / 1920.0f, 2160.0f / 3840.0f));
    // A gap of 0.00001 at 1 counts as different while the 0.0000001 below does not, so the
    // tolerance at 1 lies between the two.
    EXPECT_FALSE(AutoSwitchLayout::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(AutoSwitchLayout::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(AutoSwitchLayout::Approximately(0.5625f, 0.0f)) << "the first frame always switches";
    // A tolerance that is purely relative shrinks to zero here; the floor keeps two zero ratios
    // equal even under a strict comparison.
    EXPECT_TRUE(AutoSwitchLayout::Approximately(0.0f, 0.0f));
}
