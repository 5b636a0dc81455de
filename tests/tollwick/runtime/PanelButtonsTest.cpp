// The buttons a settings panel is made of: the link opener, the sound
// switch, opening and closing a panel, and an event raised after a delay.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITypes.h"
#include "tollwick/runtime/ClosePanelButton.h"
#include "tollwick/runtime/DelayedEvent.h"
#include "tollwick/runtime/OpenPanelButton.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/runtime/SoundSwitch.h"
#include "tollwick/runtime/URLOpener.h"
#include "tests/support/Frames.h"
#include "tollwick/runtime/VibrationSwitch.h"

namespace fs = std::filesystem;

namespace {

// A panel with a close button, for opening and closing.
constexpr const char* kPanel = R"({"root": {"name": "Panel", "id": "panel",
  "components": [{"type": "Canvas"}],
  "children": [{"name": "Close", "components": [
    {"type": "RectTransform"}, {"type": "Button"}, {"type": "ClosePanelButton", "fields": {"panel": "panel"}}]}]}})";

// Gives the buttons one good panel template, one broken one and an in-memory preference store, so
// the switches can be flipped without touching real preferences.
class PanelButtons : public testing::Test {
protected:
    PanelButtons() {
        dir = fs::temp_directory_path() / ("tollwick-panels-" + std::to_string(::getpid()));
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "templates" / "Panel.template.json") << kPanel;
        std::ofstream(dir / "templates" / "Broken.template.json")
            << R"({"root": {"name": "B", "components": [{"type": "Nope"}]}})";
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir);
        test_support::ResetProcessState();
        // Comes after the process-wide reset and before a test makes a switch, because a switch
        // reads its stored choice through Prefs when it starts.
        engine::Prefs::Use(store.get());
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir.string()});
        eng->Scenes().CreateEmpty("Menu");
        Tollwick::URLOpener::RecordLinksInto(&links);
    }
    // The opener and Prefs were handed plain pointers to members of this fixture, so the recorder
    // is cleared and the process state reset here, while those members still exist.
    ~PanelButtons() override {
        Tollwick::URLOpener::RecordLinksInto(nullptr);
        eng.reset();
        engine::Resources::UnloadAll();
        test_support::ResetProcessState();
        fs::remove_all(dir);
    }

    // Adds the named component and nothing else. The Button or Toggle that the tests then fetch
    // from the object has to be brought by the component itself.
    template <class T>
    T* Make(const char* name = "Button") {
        return eng->CreateObject(name)->AddComponent<T>();
    }
    void Frame(int n = 1) { test_support::RunFrames(*eng, n); }
    // Loads the template at once, so a broken file throws here and not at the press. The cast
    // relies on LoadPath having been asked for the Template type.
    engine::TemplateRef<engine::Canvas> Panel(const char* file) {
        auto* t = static_cast<engine::Template*>(
            engine::Resources::LoadPath(file, engine::TypeRegistry::Of<engine::Template>()));
        return engine::TemplateRef<engine::Canvas>(t);
    }
    // Canvases are counted in place of panels: the panel template has exactly one and the fixture
    // makes no other, so a test that adds its own Canvas would be miscounted.
    size_t OpenPanels() const { return eng->FindAll<engine::Canvas>().size(); }

    fs::path dir;
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
    std::vector<std::string> links;
    std::unique_ptr<engine::Engine> eng;
};

struct LinkCase {
    const char* url;
    bool opened;
};

TEST_F(PanelButtons, URLOpenerOpensItsLinkOnlyWhenItIsAWebOrStoreLink) {
    const LinkCase cases[] = {
        {"https://tollwick.games/octaroll", true},
        {"market://details?id=games.tollwick.octaroll", true},
        {"", false},                    // nothing typed in: ignored
        {"file:///etc/passwd", false},  // refused by the opener
        {"javascript:alert(1)", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.url);
        links.clear();
        auto* opener = Make<Tollwick::URLOpener>();
        opener->url = c.url;
        Frame();
        opener->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(links, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
}

struct SoundCase {
    const char* name;
    // No value means the key is absent, which is not the same as a stored 0: the tests check that
    // showing the choice doesn't create the key.
    std::optional<int> stored;  // "soundOff" before the switch starts
    bool on;                    // the switch's state in its first frame
};

// Lets GoogleTest print a failing case by name; without it a struct like this is shown as raw
// bytes.
inline void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundSwitchTest : public PanelButtons, public testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSwitchTest, ShowsTheStoredChoiceAndEachFlipIsSavedAtOnce) {
    const SoundCase& c = GetParam();
    if (c.stored) store->SetInt("soundOff", *c.stored);
    Make<Tollwick::SoundSwitch>("Sound");
    auto* toggle = eng->FindObject("Sound")->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr) << "the switch brings its toggle";
    Frame();
    EXPECT_EQ(toggle->IsOn(), c.on);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), c.on ? 1.0f : 0.0f);
    EXPECT_EQ(store->HasKey("soundOff"), c.stored.has_value()) << "showing the choice writes nothing";

    toggle->SetIsOn(!c.on);
    // The key says off, so it runs opposite to the toggle. Fresh install: on, flipped off stores 1
    // and the volume drops to 0; flipped back stores 0 and the volume returns to 1. The default of
    // -1 is neither, so a key that was not written fails the check.
    EXPECT_EQ(store->GetInt("soundOff", -1), c.on ? 1 : 0);
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), c.on ? 0.0f : 1.0f);
    toggle->SetIsOn(c.on);
    EXPECT_EQ(store->GetInt("soundOff", -1), c.on ? 0 : 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), c.on ? 1.0f : 0.0f);
}

// A stored 1 means off; a 2 counts as on, the same as no value. The names become part of the test
// names, so GoogleTest wants them unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stored, SoundSwitchTest,
                         testing::Values(SoundCase{"FreshInstall", std::nullopt, true}, SoundCase{"Muted", 1, false},
                                         SoundCase{"OddValueReadsAsSoundOn", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Swaps the phone's vibration for a recorder, so a buzz becomes a length in milliseconds in
// buzzes. The base constructor's process reset has already run by then and can't wipe the hook.
class VibrationSwitchTest : public PanelButtons, public testing::WithParamInterface<SoundCase> {
protected:
    VibrationSwitchTest() {
        engine::Application::DeviceHooks hooks;
        hooks.vibrate = [this](int ms) { buzzes.push_back(ms); };
        engine::Application::SetDeviceHooks(std::move(hooks));
    }
    // The hook captures this, so it is replaced before buzzes is destroyed.
    ~VibrationSwitchTest() override { engine::Application::SetDeviceHooks({}); }
    std::vector<int> buzzes;
};

TEST_P(VibrationSwitchTest, ShowsTheStoredChoiceEachFlipIsSavedAtOnceAndBuzzObeysIt) {
    const SoundCase& c = GetParam();
    if (c.stored) store->SetInt("vibrationOff", *c.stored);
    Make<Tollwick::VibrationSwitch>("Vibration");
    auto* toggle = eng->FindObject("Vibration")->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr) << "the switch brings its toggle";
    Frame();
    EXPECT_EQ(toggle->IsOn(), c.on);
    EXPECT_EQ(store->HasKey("vibrationOff"), c.stored.has_value()) << "showing the choice writes nothing";
    Tollwick::VibrationSwitch::Buzz(60);
    // An exact match, so it also shows that starting up with the choice on made no buzz of its
    // own.
    EXPECT_EQ(buzzes, c.on ? std::vector<int>{60} : std::vector<int>{});

    buzzes.clear();
    toggle->SetIsOn(!c.on);
    EXPECT_EQ(store->GetInt("vibrationOff", -1), c.on ? 1 : 0);
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(buzzes.size(), c.on ? 0u : 1u) << "switched on, the phone buzzes once to say so";
    buzzes.clear();
    Tollwick::VibrationSwitch::Buzz(120);
    EXPECT_EQ(buzzes, c.on ? std::vector<int>{} : std::vector<int>{120});
}

INSTANTIATE_TEST_SUITE_P(Stored, VibrationSwitchTest,
                         testing::Values(SoundCase{"FreshInstall", std::nullopt, true},
                                         SoundCase{"SwitchedOff", 1, false}, SoundCase{"OddValueReadsAsOn", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelButtons, OpenPanelButtonOpensOnePanelUntilItIsClosed) {
    auto* opener = Make<Tollwick::OpenPanelButton>();
    opener->panel = Panel("templates/Panel.template.json");
    Frame();
    auto* button = opener->GetComponent<engine::Button>();
    button->Press();
    // Same frame as the first press, so the opener must already know of its panel before any frame
    // has run.
    button->Press();
    EXPECT_EQ(OpenPanels(), 1u) << "a double tap opens one panel";
    Frame();

    eng->FindObject("Close")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(OpenPanels(), 1u) << "gone at the end of the frame";
    Frame();
    EXPECT_EQ(OpenPanels(), 0u);
    EXPECT_EQ(eng->FindObject("Close"), nullptr) << "its buttons went with it";

    // Closing lifts the block: the opener holds back while its panel lives, and isn't spent after
    // one use.
    button->Press();
    EXPECT_EQ(OpenPanels(), 1u) << "opens again once closed";
}

// A broken panel is found when its file is first named, not when a player
// presses the button: the error names the file and the bad type.
TEST_F(PanelButtons, ABrokenPanelIsReportedAndNothingOpens) {
    auto* opener = Make<Tollwick::OpenPanelButton>();
    try {
        // The load throws before the assignment, so the opener keeps an empty panel reference; the
        // press further down then exercises a button with nothing to open.
        opener->panel = Panel("templates/Broken.template.json");
        ADD_FAILURE() << "a broken template loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.template.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos) << e.what();
    }
    Frame();
    opener->GetComponent<engine::Button>()->Press();
    Frame();
    EXPECT_EQ(OpenPanels(), 0u);
}

TEST_F(PanelButtons, DelayedEventRaisesOnceAfterItsSeconds) {
    auto* delayed = Make<Tollwick::DelayedEvent>("Hint");
    delayed->seconds = 0.5f;
    int raised = 0;
    delayed->onElapsed.AddListener([&] { ++raised; });
    // Half a second has to fall after frame 25 and by frame 35, which needs a step between about
    // 14.3 and 20 ms. At 60 frames a second the mark is frame 30, five frames from either check.
    Frame(25);
    EXPECT_EQ(raised, 0);
    Frame(10);
    EXPECT_EQ(raised, 1);
    // Longer than the delay once more, so a timer that restarted itself would have raised a second
    // time.
    Frame(60);
    EXPECT_EQ(raised, 1);
}

}  // namespace
