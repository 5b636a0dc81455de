// The revive countdown: one answer per offer, on unscaled time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tollwick/ui/ReviveScreen.h"
#include "tests/support/Frames.h"

namespace fs = std::filesystem;
using Tollwick::UI::ReviveScreen;

namespace {

// The screen is wired by hand instead of from a template, and each answer it gives lands in
// answers, so a missing or doubled one shows in the vector's length.
class ReviveScreenTest : public ::testing::Test {
protected:
    ReviveScreenTest() {
        dir = fs::temp_directory_path() / ("tollwick-ui-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        // An empty scene gives the objects created below a place to live.
        std::ofstream(dir / "scenes" / "Empty.scene.json") << R"({"objects": []})";
        test_support::ResetProcessState();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, dir.string()});
        eng->Scenes().LoadNow("scenes/Empty.scene.json", 0);

        engine::SceneObject* panel = eng->CreateObject("Revive");
        // Has to come before the Child calls, which hang their objects under this screen's
        // transform.
        screen = panel->AddComponent<ReviveScreen>();
        screen->background = panel->AddComponent<engine::Image>();
        screen->circle = Child<engine::Image>("Ring");
        screen->progressCircle = Child<engine::Image>("Progress");
        engine::Button* button = Child<engine::Button>("Button");
        button->Owner().AddComponent<engine::Image>();
        screen->reviveButton = button;
        screen->timerText = Child<engine::Text>("Timer");
        screen->boldSprite = Sprite("bold");
        screen->normalSprite = Sprite("normal");
        // Switched off before the first frame runs, so Show has to bring the panel up by itself.
        panel->SetActive(false);  // authored hidden
        Frame();
    }
    ~ReviveScreenTest() override {
        // The engine goes first, while the textures behind its sprites and the files it was given
        // still exist.
        eng.reset();
        fs::remove_all(dir);
    }

    template <class T>
    T* Child(const char* name) {
        engine::SceneObject* o = eng->CreateObject(name);
        o->GetTransform().SetParent(&screen->GetTransform());
        return o->AddComponent<T>();
    }
    // 4 x 4 pixels of four bytes make the 64 values. The sprite gets a bare pointer, so textures
    // keeps the owner; when the vector grows, only the owning pointers move, not the textures.
    engine::Sprite* Sprite(const char* name) {
        textures.push_back(engine::Texture2D::FromPixels(4, 4, std::vector<uint8_t>(64, 255)));
        engine::Sprite* s = engine::Sprite::Create(textures.back().get(), {0, 0, 4, 4}, {0.5f, 0.5f});
        s->SetName(name);
        return s;
    }
    // At the default 0.1 s a frame, the six-second countdown takes 60 frames.
    void Frame(int n = 1, float dt = 0.1f) { test_support::RunFrames(*eng, n, dt); }
    void Show() {
        screen->Show([this](bool accepted) { answers.push_back(accepted); });
    }
    bool Shown() const { return screen->Owner().ActiveSelf(); }

    fs::path dir;
    std::vector<std::unique_ptr<engine::Texture2D>> textures;
    std::unique_ptr<engine::Engine> eng;
    ReviveScreen* screen = nullptr;
    std::vector<bool> answers;
};

// The presses come at once, after one frame, halfway and at 5.9 s, one frame before time runs out.
// The loop reuses one screen, so this also covers four offers in a row.
TEST_F(ReviveScreenTest, PressAnswersTrueOnceAndHides) {
    for (const int framesBeforePress : {0, 1, 30, 59}) {
        answers.clear();
        Show();
        ASSERT_TRUE(Shown());
        Frame(framesBeforePress);
        screen->reviveButton->Press();
        screen->reviveButton->Press();  // a second press finds the panel gone
        EXPECT_FALSE(Shown());
        // Eight seconds, longer than the whole countdown: if it were still running after the
        // press, it would add a false.
        Frame(80);
        EXPECT_EQ(answers, std::vector<bool>{true}) << framesBeforePress;
    }
}

TEST_F(ReviveScreenTest, CountdownEndsWithFalseAfterItsDurationAndLabelsWholeSecondsLeft) {
    Show();
    std::vector<std::string> labels;
    std::vector<float> fills;
    // The loop itself stops at 60, so the size check below only catches hiding too early. A
    // countdown that runs too long is caught by the Shown() check further down.
    for (int i = 0; i < 60 && Shown(); ++i) {
        Frame();
        labels.push_back(screen->timerText->GetText());
        fills.push_back(screen->progressCircle->FillAmount());
    }
    ASSERT_EQ(labels.size(), 60u) << "hides in the frame the six seconds are over";
    // Seconds left are rounded up: after the first frame 5.9 s remain and the label says 6. It
    // reaches 0 only when nothing is left.
    EXPECT_EQ(labels.front(), "6");
    EXPECT_EQ(labels[9], "5");   // one second gone
    EXPECT_EQ(labels[58], "1");  // the last second
    EXPECT_EQ(labels.back(), "0");
    // Entry i is read after i + 1 frames, so entry 29 is half full: 1 - 30/60 = 0.5.
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], 1 - (i + 1) / 60.0f, 1e-4f) << i;
    EXPECT_FALSE(Shown());
    EXPECT_EQ(answers, std::vector<bool>{false});
    screen->reviveButton->Press();
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no true after the false";
}

// At scale 0 game time stands still, as in a paused game, yet 61 frames, 6.1 s of real time, must
// end the offer.
TEST_F(ReviveScreenTest, CountdownIgnoresGameTimeScale) {
    engine::Time::SetTimeScale(0);
    Show();
    Frame(61);
    // The scale is static and outlives this test's engine, so it is put back.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// A listener left on the button by the first offer would answer again at the second press and make
// three entries.
TEST_F(ReviveScreenTest, ASecondOfferIsAnsweredOnlyOnce) {
    Show();
    screen->reviveButton->Press();
    Show();
    screen->reviveButton->Press();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

// No frame runs between a setter and its check, and the panel is never shown: the setters write
// straight to the images, even on a hidden panel.
TEST_F(ReviveScreenTest, PropertiesApplyAtOnce) {
    screen->SetCircleStyle(ReviveScreen::CircleStyleEnum::Normal);
    EXPECT_EQ(screen->circle->GetSprite(), screen->normalSprite.Get());
    EXPECT_EQ(screen->progressCircle->GetSprite(), screen->normalSprite.Get());
    screen->SetCircleStyle(ReviveScreen::CircleStyleEnum::Bold);
    EXPECT_EQ(screen->circle->GetSprite(), screen->boldSprite.Get());
    EXPECT_EQ(screen->progressCircle->GetSprite(), screen->boldSprite.Get());

    const engine::Color gold{1, 0.8f, 0.3f, 1};
    screen->SetFillColor(gold);
    EXPECT_EQ(screen->progressCircle->GetColor(), gold);
    EXPECT_EQ(screen->timerText->GetColor(), gold) << "the label takes the fill colour";
    screen->SetEmptyColor(engine::Color::black);
    EXPECT_EQ(screen->circle->GetColor(), engine::Color::black);
    screen->SetBackgroundColor(engine::Color::red);
    EXPECT_EQ(screen->background->GetColor(), engine::Color::red);
}

}  // namespace
