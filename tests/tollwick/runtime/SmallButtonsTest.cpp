// The small buttons of the package, pressed as a player would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITypes.h"
#include "tollwick/extensions/PrefKeys.h"
#include "tollwick/runtime/ExitButton.h"
#include "tollwick/runtime/HiddenGameObject.h"
#include "tollwick/runtime/LoadSceneButton.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/runtime/RestartSceneButton.h"
#include "tollwick/runtime/SoundOnOff.h"
#include "tollwick/runtime/SoundSwitch.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using Tollwick::SoundOnOff;

// Two empty scenes in a folder of their own, a store in memory.
class SmallButtonsTest : public ::testing::Test {
protected:
    // Writes the scene files, points the preferences at the store in memory and registers the
    // types before the engine is built. The first scene is then open before any test body runs.
    SmallButtonsTest() {
        dir = fs::temp_directory_path() / ("tollwick-runtime-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        for (const char* name : {"First", "Second"}) {
            // The stream is a temporary, closed at the end of the statement, so each file is
            // complete before a scene is loaded from it.
            std::ofstream(dir / "scenes" / (std::string(name) + ".scene.json")) << R"({"objects": []})";
        }
        test_support::ResetProcessState();
        engine::Prefs::Use(store.get());
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir.string()});
        // The order sets the build indexes: First is 0 and Second is 1.
        eng->Scenes().SetBuildList({"scenes/First.scene.json", "scenes/Second.scene.json"});
        // Loads on the spot, unlike LoadScene, which waits for the next frame.
        eng->Scenes().LoadNow("scenes/First.scene.json", 0);
    }
    ~SmallButtonsTest() override {
        eng.reset();
        test_support::ResetProcessState();
        // The quit request outlives the engine, so it is withdrawn here or the exit test would
        // leave it set for the next one.
        engine::Application::ResetQuit();
        fs::remove_all(dir);
    }

    // A button carrying the component under test, started.
    template <class T>
    T* Make() {
        engine::SceneObject* o = eng->CreateObject("Button");
        // Image and Button go on before the component under test, so it finds them already there
        // when it is added.
        o->AddComponent<engine::Image>();
        o->AddComponent<engine::Button>();
        T* c = o->AddComponent<T>();
        return c;
    }
    void Frame(int n = 1) { test_support::RunFrames(*eng, n); }
    engine::Sprite* Sprite(const char* name) {
        // 4 x 4 pixels of four bytes are 64 bytes. The fixture owns the texture because the sprite
        // gets a bare pointer.
        textures.push_back(engine::Texture2D::FromPixels(4, 4, std::vector<uint8_t>(64, 255)));
        engine::Sprite* s = engine::Sprite::Create(textures.back().get(), {0, 0, 4, 4}, {0.5f, 0.5f});
        s->SetName(name);
        return s;
    }
    SoundOnOff* SoundButton();

    fs::path dir;
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
    std::vector<std::unique_ptr<engine::Texture2D>> textures;
    std::unique_ptr<engine::Engine> eng;
};

// Fills in the image and both sprites but runs no frame, so a test can still change the stored
// choice or look at the state before the button starts.
SoundOnOff* SmallButtonsTest::SoundButton() {
    auto* s = Make<SoundOnOff>();
    s->image = s->GetComponent<engine::Image>();
    s->soundOnSprite = Sprite("on");
    s->soundOffSprite = Sprite("off");
    return s;
}

TEST_F(SmallButtonsTest, FreshInstallPlaysSoundAndShowsTheOnSprite) {
    SoundOnOff* s = SoundButton();
    Frame();
    EXPECT_FALSE(SoundOnOff::IsSoundOff());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1);
    EXPECT_EQ(s->image->GetSprite(), s->soundOnSprite.Get());
}

TEST_F(SmallButtonsTest, EachPressFlipsSoundSavesAndTwoPressesComeBack) {
    SoundOnOff* s = SoundButton();
    Frame();
    // The press comes after a frame, once the component has started and its button link can be
    // used.
    s->button->Press();
    EXPECT_TRUE(SoundOnOff::IsSoundOff());
    EXPECT_EQ(store->GetInt("soundOff"), 1);
    // No frame runs between the press and this check, so saving can't be left to a later moment.
    EXPECT_FALSE(store->HasUnsavedChanges()) << "saved with the press";
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0);
    EXPECT_EQ(s->image->GetSprite(), s->soundOffSprite.Get());
    // The second press must write 0 rather than remove the key.
    s->button->Press();
    EXPECT_FALSE(SoundOnOff::IsSoundOff());
    EXPECT_EQ(store->GetInt("soundOff"), 0);
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1);
    EXPECT_EQ(s->image->GetSprite(), s->soundOnSprite.Get());
}

struct StoredCase {
    int stored;
    bool off;
};

class StoredSoundTest : public SmallButtonsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSoundTest, StoredChoiceHoldsFromTheFirstFrame) {
    // Stored before the button starts, as if left by an earlier run of the game.
    store->SetInt("soundOff", GetParam().stored);
    SoundOnOff* s = SoundButton();
    // Adding the component must not touch the volume, even when the stored value is 1; the choice
    // is applied once the frame runs.
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1) << "nothing before the button starts";
    Frame();
    EXPECT_EQ(SoundOnOff::IsSoundOff(), GetParam().off);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), GetParam().off ? 0.0f : 1.0f);
    EXPECT_EQ(s->image->GetSprite(), GetParam().off ? s->soundOffSprite.Get() : s->soundOnSprite.Get());
}
// Sound is off for a stored 1 and on for both 0 and 2, the same reading the settings switch gives
// these values.
INSTANTIATE_TEST_SUITE_P(Stored, StoredSoundTest,
                         ::testing::Values(StoredCase{1, true}, StoredCase{0, false}, StoredCase{2, false}));

TEST_F(SmallButtonsTest, SoundButtonFollowsTheSettingsSwitch) {
    SoundOnOff* s = SoundButton();
    // The two components are never linked to each other here; they share just the sound setting.
    eng->CreateObject("Switch")->AddComponent<Tollwick::SoundSwitch>();
    Frame();
    EXPECT_EQ(s->image->GetSprite(), s->soundOnSprite.Get());
    eng->FindObject("Switch")->GetComponent<engine::Toggle>()->SetIsOn(false);
    // No frame runs after the flip, so the button has to be told of the change at once and can't
    // wait to look for it.
    EXPECT_EQ(s->image->GetSprite(), s->soundOffSprite.Get());
    EXPECT_TRUE(SoundOnOff::IsSoundOff());
}

TEST_F(SmallButtonsTest, RestartLoadsTheOpenSceneAgainNextFrame) {
    // Moves to the second scene first, so a restart that went back to build index 0 would be
    // caught below.
    eng->Scenes().LoadScene(1);
    Frame();
    // Each load gives the scene a new id, which shows a reload even though the build index stays
    // the same. The id is copied because the scene itself is replaced.
    const unsigned before = eng->Scenes().ActiveScene()->id;
    // Made after the load, so the button belongs to the scene that is about to restart.
    auto* r = Make<Tollwick::RestartSceneButton>();
    Frame();
    r->button->Press();
    EXPECT_EQ(eng->Scenes().ActiveScene()->id, before) << "a load starts in the next frame";
    Frame();
    EXPECT_NE(eng->Scenes().ActiveScene()->id, before);
    EXPECT_EQ(eng->Scenes().ActiveBuildIndex(), 1);
}

TEST_F(SmallButtonsTest, LoadSceneButtonLoadsItsSceneByName) {
    auto* b = Make<Tollwick::LoadSceneButton>();
    // The bare name has to be matched to scenes/Second.scene.json in the build list.
    b->scenePath = "Second";
    Frame();
    b->button->Press();
    Frame();
    EXPECT_EQ(eng->Scenes().ActiveBuildIndex(), 1);
}

TEST_F(SmallButtonsTest, LoadSceneButtonWithAnUnknownSceneLeavesTheSceneAndSaysSo) {
    // Capturing starts before the button is made, so a message from any step is seen.
    engine::LogCapture log;
    auto* b = Make<Tollwick::LoadSceneButton>();
    b->scenePath = "Nowhere";
    Frame();
    const unsigned before = eng->Scenes().ActiveScene()->id;
    b->button->Press();
    Frame();
    // The extra frame gives a wrongly queued load time to happen before the ids are compared.
    EXPECT_EQ(eng->Scenes().ActiveScene()->id, before);
    EXPECT_TRUE(log.ContainsSubstring("Nowhere"));
}

TEST_F(SmallButtonsTest, ExitButtonQuits) {
    auto* e = Make<Tollwick::ExitButton>();
    Frame();
    EXPECT_FALSE(engine::Application::QuitRequested());
    e->button->Press();
    // Quitting is a request that can be read back; the process goes on, which lets the test check
    // it.
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(SmallButtonsTest, HiddenObjectsAreNeverHiddenInTheRunningGame) {
    EXPECT_EQ(Tollwick::HiddenGameObject::HIDE_OBJECTS_KEY, "HideGameObjects");
    // Asks for hiding outright, yet the getter must still answer false and nothing may be written
    // under the key.
    Tollwick::HiddenGameObject::SetObjectsHidden(true);
    EXPECT_FALSE(Tollwick::HiddenGameObject::IsObjectsHidden());
    auto* h = eng->CreateObject("Helper")->AddComponent<Tollwick::HiddenGameObject>();
    h->RefreshHiddenState();
    Frame();
    // Stays active both after an explicit refresh and after a frame.
    EXPECT_TRUE(h->Owner().ActiveSelf());
    EXPECT_FALSE(store->HasKey("HideGameObjects"));
}

TEST_F(SmallButtonsTest, EachButtonComponentBringsItsButton) {
    // The component's type is deduced, so the call through Owner() needs the template keyword to
    // parse.
    auto bare = [this](auto* component) {
        EXPECT_NE(component->Owner().template GetComponent<engine::Button>(), nullptr);
        return component;
    };
    // Objects are created directly here because Make adds a Button itself, which would hide a
    // component that fails to bring one.
    bare(eng->CreateObject("a")->AddComponent<SoundOnOff>());
    bare(eng->CreateObject("b")->AddComponent<Tollwick::ExitButton>());
    bare(eng->CreateObject("c")->AddComponent<Tollwick::LoadSceneButton>());
    auto* r = bare(eng->CreateObject("d")->AddComponent<Tollwick::RestartSceneButton>());
    Frame();
    // After a frame the component's own link must point to the button that was added with it.
    EXPECT_EQ(r->button.Get(), r->GetComponent<engine::Button>());
}
