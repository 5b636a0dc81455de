// A label that takes its text from a table: loaded from a scene with the
// fields a designer writes, blank for the one frame the answer takes, then
// in the player's language.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "engine/data/Resources.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"
#include "tollwick/localization/PlayerLanguage.h"
#include "tollwick/localization/LocalizedText.h"
#include "tests/support/Frames.h"
#include "tests/support/TestDir.h"

namespace fs = std::filesystem;
using Tollwick::Localization::LocalizedText;

namespace {

// Runs an engine on one scene and two string tables written to a temporary folder. SetUp does not
// open the localization service: a test opens it before loading the scene, or leaves it out to see
// what a label does alone.
class Labels : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep apart tests running at the same time in several
        // processes.
        dir_ = fs::temp_directory_path() / ("octaroll-labels-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        Write("localization/UI.en.json", R"({"TAP TO PLAY": "TAP TO PLAY", "SCORE": "SCORE"})");
        // Only this table has the click wording, which Hint asks for when there is no touch
        // screen.
        Write("localization/UI.ru.json",
              R"({"TAP TO PLAY": "НАЖМИ, ЧТОБЫ ИГРАТЬ", "CLICK TO PLAY": "ЩЁЛКНИ, ЧТОБЫ ИГРАТЬ", "SCORE": "СЧЁТ"})");
        // Both labels start with English text that differs from the Russian entries, so a test can
        // tell whether a label blanked it, replaced it or left it. Only Hint has a second key.
        Write("scenes/Menu.scene.json", R"({"objects": [
          {"name": "Prompt", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "fields": {"text": "TAP TO PLAY", "fontSize": 92}},
            {"type": "LocalizedText", "fields": {"table": "UI", "key": "TAP TO PLAY"}}]},
          {"name": "Hint", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "fields": {"text": "TAP TO PLAY", "fontSize": 40}},
            {"type": "LocalizedText",
             "fields": {"table": "UI", "key": "TAP TO PLAY", "keyWithoutTouch": "CLICK TO PLAY"}}]}]})");
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(dir_);
        test_support::ResetProcessState();
        // The scene file names its components by type, so the types have to be registered before a
        // scene is loaded.
        engine::RegisterUITypes();
        Tollwick::Localization::RegisterLocalizationTypes();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir_.string()});
        engine_->Scenes().SetBuildList({"scenes/Menu.scene.json"});
    }
    void TearDown() override {
        // The engine goes first, so the labels are destroyed while the localization service they
        // ask still exists.
        engine_.reset();
        localization_.reset();
        test_support::ResetProcessState();
        engine::Resources::UnloadAll();
        fs::remove_all(dir_);
    }
    void Write(const std::string& rel, const std::string& text) { WriteBytes(dir_ / rel, text); }
    void Frame(int n = 1) { test_support::RunFrames(*engine_, n); }
    // Dereferences what it finds without a check, so a scene with the object must be loaded first.
    engine::Text& Prompt() { return *engine_->FindObject("Prompt")->GetComponent<engine::Text>(); }
    engine::Text& Hint() { return *engine_->FindObject("Hint")->GetComponent<engine::Text>(); }

    fs::path dir_;
    std::unique_ptr<services::localization::Localization> localization_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

TEST_F(Labels, ALabelIsBlankForAFrameThenInThePlayersLanguage) {
    localization_ = Tollwick::Localization::OpenLocalization("ru");
    engine_->Scenes().LoadScene(0);
    Frame();
    EXPECT_EQ(Prompt().GetText(), "") << "no flash of English";
    Frame(2);
    EXPECT_EQ(Prompt().GetText(), "НАЖМИ, ЧТОБЫ ИГРАТЬ");

    // A new key, and a label enabled again, ask again.
    auto* label = engine_->FindObject("Prompt")->GetComponent<LocalizedText>();
    // Setting the key is enough to fetch the new text; the label is neither disabled nor reloaded.
    label->SetKey("SCORE");
    Frame(2);
    EXPECT_EQ(Prompt().GetText(), "СЧЁТ");
}

TEST_F(Labels, AHintNamesTheGestureOfThePlayersDevice) {
    localization_ = Tollwick::Localization::OpenLocalization("ru");
    engine_->Scenes().LoadScene(0);
    Frame(3);
    EXPECT_EQ(Hint().GetText(), "ЩЁЛКНИ, ЧТОБЫ ИГРАТЬ") << "no touch screen: a click";
    EXPECT_EQ(Prompt().GetText(), "НАЖМИ, ЧТОБЫ ИГРАТЬ") << "a label with one key keeps it";

    // A finger on a screen the platform had not listed: the hint follows.
    engine::Input::SetTouchScreen(true);
    // Nothing calls the label here. It listens for the touch screen change and goes back to its
    // first key.
    Frame(3);
    EXPECT_EQ(Hint().GetText(), "НАЖМИ, ЧТОБЫ ИГРАТЬ");

    // Shown again on a touch screen, it asks for the tap at once.
    engine_->FindObject("Hint")->SetActive(false);
    // Both changes happen while Hint is inactive and end where they began, so the right text has
    // to come from enabling it again.
    engine::Input::SetTouchScreen(false);
    engine::Input::SetTouchScreen(true);
    engine_->FindObject("Hint")->SetActive(true);
    Frame(3);
    EXPECT_EQ(Hint().GetText(), "НАЖМИ, ЧТОБЫ ИГРАТЬ");
    // Hint has been disabled and enabled once by now. A count of 2 would mean that disabling left
    // the old listener behind, or that Prompt, which has one key, listens as well.
    EXPECT_EQ(engine::Input::TouchScreenChanged().ListenerCount(), 1u) << "one listener for the one hint";
}

TEST_F(Labels, WithoutAServiceTheLabelKeepsItsText) {
    engine_->Scenes().LoadScene(0);
    Frame(3);
    // Without a service no answer can come, so blanking the text here would leave the label empty
    // for good.
    EXPECT_EQ(Prompt().GetText(), "TAP TO PLAY");
}

TEST(ChooseLanguage, TheOptionWinsThenTheSystemThenEnglish) {
    using Tollwick::Localization::ChooseLanguage;
    // The option may be a code or an English language name, so both "de" and "Italian" work and
    // beat the system's language. The system gives a name, and one the game lacks, such as
    // Japanese, leads to English and not to an error.
    struct Case {
        const char* option;
        const char* system;
        const char* code;
    } cases[] = {
        {"de", "Russian", "de"}, {"", "Russian", "ru"},        {"", "Japanese", "en"},
        {"", "Unknown", "en"},   {"Italian", "English", "it"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseLanguage(c.option, c.system).code, c.code) << c.option << c.system;
    try {
        ChooseLanguage("xx", "English");
        // Reached only when nothing was thrown. The try block is written out because the message
        // is checked as well as the type.
        ADD_FAILURE() << "no error for xx";
    } catch (const Tollwick::Localization::LanguageError& e) {
        EXPECT_STREQ(e.what(),
                     "--language: 'xx' is not a language of the game (one of en, de, fr, es, pt, it, ru, tr)");
    }
}
