// Keys and pads on a screen of buttons: the focus ring walks the controls on
// top in reading order or by direction, Press presses the focused one (or,
// with no ring, the control that fills the screen, else it is the game's
// jump), Back presses the control that answers it, and what was used never
// reaches the game.

#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using engine::Button;
using engine::InputCommand;
using engine::Vector2;

namespace {

class FocusTest : public UITest {
protected:
    FocusTest() {
        engine::Screen::SetSize(1080, 1920);
        canvas = MakeCanvas();
    }
    // A button of 200 x 100 centred at `at` (reference units, the canvas
    // being the screen); its clicks are written down by name.
    Button* AddButton(engine::SceneObject* parent, const std::string& name, Vector2 at, Vector2 size = {200, 100}) {
        auto* rt = MakeRect(parent, name, {0, 0}, {0, 0}, at - size * 0.5f, at + size * 0.5f);
        rt->Owner().AddComponent<engine::Image>();
        auto* b = rt->Owner().AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Command(InputCommand c) {
        platform.steps.push_back([c] { engine::Input::ReportCommand(c); });
        Frame();
    }
    std::string Focused() const {
        engine::Selectable* s = ui.FocusedControl();
        return s ? s->Owner().Name() : "";
    }

    engine::SceneObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

// Three buttons in a row at the top, two below: the grid a panel makes.
class GridFocus : public FocusTest {
protected:
    GridFocus() {
        AddButton(canvas, "TopLeft", {200, 1500});
        AddButton(canvas, "TopMiddle", {540, 1500});
        AddButton(canvas, "TopRight", {880, 1500});
        AddButton(canvas, "Left", {200, 1000});
        AddButton(canvas, "Right", {880, 1000});
        Frame();
    }
};

}  // namespace

TEST_F(GridFocus, TheFirstKeyShowsTheRingOnTheFirstControl) {
    EXPECT_EQ(Focused(), "") << "no ring until a key asks";
    Command(InputCommand::Down);
    EXPECT_EQ(Focused(), "TopLeft");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(GridFocus, TabWalksInReadingOrderAndWrapsAround) {
    const char* const order[] = {"TopLeft", "TopMiddle", "TopRight", "Left", "Right", "TopLeft"};
    for (const char* expected : order) {
        Command(InputCommand::Next);
        EXPECT_EQ(Focused(), expected);
    }
    Command(InputCommand::Previous);
    EXPECT_EQ(Focused(), "Right") << "shift-tab goes back, round the start";
}

TEST_F(GridFocus, ArrowsGoToTheNearestControlThatWay) {
    struct Step {
        InputCommand command;
        const char* expected;
    };
    const Step steps[] = {
        {InputCommand::Right, "TopLeft"},  // the first key only shows the ring
        {InputCommand::Right, "TopMiddle"}, {InputCommand::Right, "TopRight"},
        {InputCommand::Right, "TopRight"},  // nothing further: it stays
        {InputCommand::Down, "Right"},      {InputCommand::Left, "Left"},
        {InputCommand::Up, "TopLeft"},
    };
    for (const Step& s : steps) {
        Command(s.command);
        EXPECT_EQ(Focused(), s.expected);
    }
}

TEST_F(GridFocus, PressPressesTheFocusedControlAndIsTaken) {
    Command(InputCommand::Next);
    Command(InputCommand::Next);
    bool seenByTheGame = true;
    platform.steps.push_back([] { engine::Input::ReportCommand(InputCommand::Press); });
    Frame();
    seenByTheGame = engine::Input::Commanded(InputCommand::Press);
    EXPECT_EQ(clicks, std::vector<std::string>{"TopMiddle"});
    EXPECT_FALSE(seenByTheGame) << "a press a button used is no jump";
}

TEST_F(GridFocus, ATapPutsTheRingAwayAndPressNoLongerClicksIt) {
    Command(InputCommand::Next);
    Down({540, 200});  // on nothing
    Up({540, 200});
    EXPECT_EQ(Focused(), "");
    platform.steps.push_back([] { engine::Input::ReportCommand(InputCommand::Press); });
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(engine::Input::Commanded(InputCommand::Press)) << "the game's again";
}

TEST_F(FocusTest, WithoutARingPressGoesToTheControlThatFillsTheScreenNotTheOneUnderThePointer) {
    AddButton(canvas, "TapToPlay", {540, 960}, {1080, 1920});
    AddButton(canvas, "Shop", {540, 400});
    Frame();
    Move({540, 400});  // the pointer rests on the shop button
    Command(InputCommand::Press);
    EXPECT_EQ(clicks, std::vector<std::string>{"TapToPlay"});
}

TEST_F(FocusTest, NothingToPressLeavesPressToTheGame) {
    Frame();
    platform.steps.push_back([] { engine::Input::ReportCommand(InputCommand::Press); });
    Frame();
    EXPECT_TRUE(engine::Input::Commanded(InputCommand::Press)) << "a jump during the run";
}

TEST_F(FocusTest, BackPressesTheControlOnTopThatAnswersIt) {
    AddButton(canvas, "Play", {540, 1500});
    Button* close = AddButton(canvas, "Close", {540, 300});
    close->SetAnswersBack(true);
    // A panel over the screen, with its own close button: only it is on top.
    auto* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->Owner().AddComponent<engine::Image>();
    Button* panelClose = AddButton(&panel->Owner(), "PanelClose", {540, 800});
    panelClose->SetAnswersBack(true);
    Frame();
    Command(InputCommand::Back);
    EXPECT_EQ(clicks, std::vector<std::string>{"PanelClose"});

    panel->Owner().SetActive(false);
    Frame();
    Command(InputCommand::Back);
    EXPECT_EQ(clicks, (std::vector<std::string>{"PanelClose", "Close"}));

    close->Owner().SetActive(false);
    Frame();
    platform.steps.push_back([] { engine::Input::ReportCommand(InputCommand::Back); });
    Frame();
    EXPECT_TRUE(engine::Input::Commanded(InputCommand::Back)) << "nothing to close: Back is the game's (a pause)";
}

TEST_F(GridFocus, TheRingLeavesAControlThatIsNoLongerOnTop) {
    Command(InputCommand::Next);
    ASSERT_EQ(Focused(), "TopLeft");
    engine.FindObject("TopLeft")->SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "");
    Command(InputCommand::Press);
    EXPECT_TRUE(clicks.empty());
    Command(InputCommand::Next);
    EXPECT_EQ(Focused(), "TopMiddle") << "the next key starts again from the first on top";
}
