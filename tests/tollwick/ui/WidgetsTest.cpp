// The rounded button's setters and the switch toggle's slide, read back
// from the images and rectangles they drive.

#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITypes.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/ui/RegisterUIWidgetTypes.h"
#include "tollwick/ui/RoundedButton.h"
#include "tollwick/ui/SwitchToggle.h"
#include "tests/support/Frames.h"

using engine::Color;
using engine::Vector2;
using Tollwick::UI::RoundedButton;
using Tollwick::UI::SwitchToggle;

namespace {

// Each channel has its own check, so one failure does not hide the others. The tolerance is far
// below one step of an 8-bit channel, about 0.004, so it forgives float rounding but not a visibly
// different colour.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

void ExpectVector(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

// Builds small scenes from JSON text, calls a widget's setters and reads the result from the
// images and rectangles the widget refers to. No asset folder is set up, as the scenes need no
// files.
class Widgets : public testing::Test {
protected:
    Widgets() {
        test_support::ResetProcessState();
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        Tollwick::UI::RegisterUIWidgetTypes();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{});
        // Load adds its objects to the active scene, so one has to exist before any test builds a
        // widget.
        eng->Scenes().CreateEmpty("Widgets");
    }

    // A button with the three images as the scenes build it, loaded as data
    // so the hidden references are set as a scene sets them.
    RoundedButton& Button(const char* fields = "{}") {
        // The fields are pasted in as the text of a JSON object. References in them go by "id",
        // while the lookup helpers go by "name". The face starts at offset (7, 3), neither part
        // zero, so a test can tell a kept offset from a cleared one.
        const std::string doc = std::string(R"({"objects": [{"name": "Button", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}},
            {"type": "RoundedButton", "fields": )") +
                                fields + R"(}],
          "children": [
            {"name": "Outline", "id": "outline", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Shadow", "id": "shadow", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "Face", "id": "face", "components": [{"type": "RectTransform",
               "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [7, 3], "offsetMax": [0, 0]}},
               {"type": "Image"}]}]}]})";
        Load(doc);
        return *eng->FindObject("Button")->GetComponent<RoundedButton>();
    }
    void Load(const std::string& doc) {
        // The file name is just a label here; the content comes from the parsed text.
        engine::SceneLoader::LoadSceneFile("widgets.json", engine::Json::parse(doc), *eng->Scenes().ActiveScene());
    }
    engine::Image& ImageOf(const char* name) { return *eng->FindObject(name)->GetComponent<engine::Image>(); }
    engine::RectTransform& RectOf(const char* name) {
        return *eng->FindObject(name)->GetComponent<engine::RectTransform>();
    }
    // Returns null when no object has the name. Tests use it on the shadow and the outline after
    // they were switched off, so the visit has to include inactive objects.
    engine::SceneObject* Find(const char* name) {
        engine::SceneObject* found = nullptr;
        eng->VisitObjects([&](engine::SceneObject& o) {
            if (o.Name() == name) found = &o;
            // True carries on with the visit and false ends it, so the first match wins.
            return found == nullptr;
        });
        return found;
    }

    std::unique_ptr<engine::Engine> eng;
};

// "face" appears twice, once as an image and once as a rectangle: the type of the field decides
// which component of the object is taken. The shadow is not mentioned, which leaves it off.
constexpr const char* kWired = R"({"foregroundImage": "face", "backgroundImage": "shadow", "outlineImage": "outline",
    "foregroundRect": "face", "outlineRect": "outline"})";

// The darkness is a factor on the face colour, so 1 leaves the colour as it is and 0 gives black.
struct ShadeCase {
    const char* name;
    Color face;
    float darkness;
    Color shadow;
};

inline void PrintTo(const ShadeCase& c, std::ostream* os) { *os << c.name; }

class ShadowShade : public Widgets, public testing::WithParamInterface<ShadeCase> {};

// Red, green and blue are multiplied by the darkness and alpha is set to 1: a face of (0.2, 0.4,
// 0.8, 0.5) at 0.5 gives a shadow of (0.1, 0.2, 0.4, 1).
TEST_P(ShadowShade, ShadowIsTheFaceColourDarkenedAndAlwaysOpaque) {
    const ShadeCase& c = GetParam();
    RoundedButton& b = Button(kWired);
    // Either order of the two setters ends in the same look.
    b.SetShadowDarkness(c.darkness);
    // The darkness is already set, so SetColor has to shade the shadow with the remembered factor
    // as well as paint the face.
    b.SetColor(c.face);
    ExpectColor(ImageOf("Face").GetColor(), c.face, "face keeps its own alpha");
    ExpectColor(ImageOf("Shadow").GetColor(), c.shadow, "shadow");
    // A detour through another darkness shows that the shadow is worked out from the face colour
    // each time. Scaling the current shadow instead would drift, and from black at darkness 0 it
    // could not come back.
    b.SetShadowDarkness(0.3f);
    b.SetShadowDarkness(c.darkness);
    ExpectColor(ImageOf("Shadow").GetColor(), c.shadow, "shadow after darkness changed back");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowShade,
    testing::Values(ShadeCase{"HalfDarkFromRed", {1, 0.5f, 0.5f, 1}, 0.5f, {0.5f, 0.25f, 0.25f, 1}},
                    ShadeCase{"HalfTransparentFaceOpaqueShadow", {0.2f, 0.4f, 0.8f, 0.5f}, 0.5f, {0.1f, 0.2f, 0.4f, 1}},
                    ShadeCase{"DarknessZeroIsBlack", {0.3f, 0.9f, 0.6f, 1}, 0, {0, 0, 0, 1}},
                    ShadeCase{"DarknessOneIsTheFaceItself", {0.3f, 0.9f, 0.6f, 0.25f}, 1, {0.3f, 0.9f, 0.6f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Widgets, ShadowRaisesTheFaceAndTurningItOffPutsTheFaceDown) {
    // The shadow is on in the data, but loading moves nothing, so the face is still at (7, 3) when
    // the first setter runs.
    RoundedButton& b = Button(R"({"foregroundImage": "face", "backgroundImage": "shadow", "outlineImage": "outline",
                                  "foregroundRect": "face", "outlineRect": "outline", "shadowEnabled": true})");
    engine::RectTransform& face = RectOf("Face");
    b.SetShadowDistance(12);
    // With the shadow on, the distance replaces y and leaves x alone: (7, 3) becomes (7, 12).
    ExpectVector(face.OffsetMin(), {7, 12}, "on: raised, sideways offset kept");
    b.SetShadowDistance(6);
    ExpectVector(face.OffsetMin(), {7, 6}, "a new distance while on");

    b.SetShadowEnabled(false);
    ExpectVector(face.OffsetMin(), {0, 0}, "off: down, sideways offset cleared too");
    EXPECT_FALSE(Find("Shadow")->ActiveSelf());
    // Remembered but not shown: the face stays down now, and the 9 turns up once the shadow is
    // switched on again.
    b.SetShadowDistance(9);
    ExpectVector(face.OffsetMin(), {0, 0}, "a distance set while off");

    b.SetShadowEnabled(true);
    // The 7 was lost when the shadow went off, and nothing restores it; y is the distance set in
    // the meantime.
    ExpectVector(face.OffsetMin(), {0, 9}, "on again: x stays 0");
    EXPECT_TRUE(Find("Shadow")->ActiveSelf());
}

TEST_F(Widgets, ADistanceSetWhileTheShadowIsOffPutsTheFaceDown) {
    RoundedButton& b = Button(kWired);
    // The shadow is off by default, so the setter takes the same path as after an explicit
    // switch-off and writes (0, 0), though nothing was toggled before.
    b.SetShadowDistance(12);
    ExpectVector(RectOf("Face").OffsetMin(), {0, 0}, "authored (7, 3) cleared");
}

TEST_F(Widgets, OutlineCornersAndColoursReachTheirImages) {
    RoundedButton& b = Button(kWired);
    // The distance is subtracted at the lower-left corner and added at the upper-right, so the
    // outline grows by 4 on all four sides.
    b.SetOutlineDistance(4);
    ExpectVector(RectOf("Outline").OffsetMin(), {-4, -4}, "outline lower-left");
    ExpectVector(RectOf("Outline").OffsetMax(), {4, 4}, "outline upper-right");
    // Switching works through the object's active state, so the outline's colour and offsets are
    // left alone.
    b.SetOutlineEnabled(false);
    EXPECT_FALSE(Find("Outline")->ActiveSelf());
    b.SetOutlineEnabled(true);
    EXPECT_TRUE(Find("Outline")->ActiveSelf());
    b.SetOutlineColor({0.1f, 0.2f, 0.3f, 0.4f});
    ExpectColor(ImageOf("Outline").GetColor(), {0.1f, 0.2f, 0.3f, 0.4f}, "outline colour");

    // One radius goes unchanged into the pixels-per-unit multiplier of all three images, which
    // keeps their corners matching.
    b.SetCornerRadius(2.5f);
    for (const char* image : {"Outline", "Shadow", "Face"}) {
        SCOPED_TRACE(image);
        EXPECT_FLOAT_EQ(ImageOf(image).PixelsPerUnitMultiplier(), 2.5f);
    }
    EXPECT_FLOAT_EQ(b.CornerRadius(), 2.5f);
}

// The fields differ from how the images are authored, so a setter run during loading or in the
// first frame would show up in one of the checks below.
TEST_F(Widgets, LoadingAButtonAppliesNothingToItsImages) {
    Button(R"({"foregroundImage": "face", "backgroundImage": "shadow", "outlineImage": "outline",
               "foregroundRect": "face", "outlineRect": "outline", "color": [1, 0, 0, 1], "cornerRadius": 3,
               "shadowEnabled": false, "outlineDistance": 8})");
    test_support::RunFrames(*eng, 1);
    // The scene gives the face image no colour, so white is the image's own default; the button's
    // red has not reached it.
    ExpectColor(ImageOf("Face").GetColor(), Color::white, "face as authored");
    EXPECT_FLOAT_EQ(ImageOf("Face").PixelsPerUnitMultiplier(), 1);
    ExpectVector(RectOf("Face").OffsetMin(), {7, 3}, "face where it was authored");
    EXPECT_TRUE(Find("Shadow")->ActiveSelf());
}

// A switch as the scenes build it: a track image and a circle.
class Switch : public Widgets {
protected:
    // The toggle reference points back at the switch's own object. The authored anchors and track
    // colour match neither the on nor the off look, so a test can tell whether the switch has
    // touched them.
    SwitchToggle& Make(bool on) {
        Load(std::string(R"({"objects": [{"name": "Switch", "id": "switch", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [160, 80]}},
            {"type": "Toggle", "fields": {"isOn": )") +
             (on ? "true" : "false") + R"(}},
            {"type": "SwitchToggle", "fields": {"toggle": "switch", "circle": "circle", "background": "track",
              "colorOn": [0, 1, 0, 1], "colorOff": [0.5, 0.5, 0.5, 1]}}],
          "children": [
            {"name": "Track", "id": "track", "components": [{"type": "RectTransform"}, {"type": "Image",
              "fields": {"color": [0.1, 0.1, 0.1, 1]}}]},
            {"name": "Circle", "id": "circle", "components": [{"type": "RectTransform",
              "fields": {"anchorMin": [0.3, 0.2], "anchorMax": [0.3, 0.8], "pivot": [0.5, 0.5]}}]}]}]})");
        auto* s = eng->FindObject("Switch")->GetComponent<SwitchToggle>();
        // Added after loading, so the list holds changes made by the test and not the initial
        // state.
        s->onValueChanged.AddListener([this](bool v) { raised.push_back(v); });
        return *s;
    }
    std::vector<bool> raised;
};

// A switch that is on would have its circle at 0.95. Finding it at 0.3 after a frame and a
// repeated SetIsOn(true) shows that neither starting nor an unchanged value applies the look.
TEST_F(Switch, KeepsItsAuthoredLookUntilTheFirstChange) {
    SwitchToggle& s = Make(true);
    test_support::RunFrames(*eng, 1);
    s.SetIsOn(true);
    EXPECT_TRUE(raised.empty()) << "the same state raises nothing";
    ExpectVector(RectOf("Circle").AnchorMin(), {0.3f, 0.2f}, "circle as authored");
    ExpectColor(ImageOf("Track").GetColor(), {0.1f, 0.1f, 0.1f, 1}, "track as authored");
}

// One x serves both anchors, because the circle is pinned to a single vertical line.
struct SlideCase {
    bool to;
    Vector2 pivot;
    float x;
    Color track;
};

TEST_F(Switch, EachChangeSlidesTheCircleRecoloursTheTrackAndIsRaised) {
    SwitchToggle& s = Make(true);
    // The switch is made on, so the first step has to be off; starting with on would be no change
    // and raise nothing.
    const SlideCase steps[] = {
        {false, {0, 0.5f}, 0.05f, {0.5f, 0.5f, 0.5f, 1}},
        {true, {1, 0.5f}, 0.95f, {0, 1, 0, 1}},
    };
    for (const SlideCase& step : steps) {
        SCOPED_TRACE(step.to ? "to on" : "to off");
        s.SetIsOn(step.to);
        EXPECT_EQ(s.IsOn(), step.to);
        // The pivot moves with the anchor, so the circle is held by its left edge when off and its
        // right edge when on. On a width of 160 the anchors lie at 8 and 152, the same gap of 8 at
        // either end.
        ExpectVector(RectOf("Circle").Pivot(), step.pivot, "pivot");
        // The authored 0.2 and 0.8 are replaced by 0 and 1, so the anchors now span the full
        // height.
        ExpectVector(RectOf("Circle").AnchorMin(), {step.x, 0}, "lower anchor");
        ExpectVector(RectOf("Circle").AnchorMax(), {step.x, 1}, "upper anchor");
        ExpectColor(ImageOf("Track").GetColor(), step.track, "track");
    }
    // One entry for each change, in order; a change reported twice would make the list longer.
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));

    // A tap on the toggle itself goes the same way.
    eng->FindObject("Switch")->GetComponent<engine::Toggle>()->PointerClick();
    // The switch was left on, so the tap turns it off, and it is reported once although it began
    // at the toggle and not at SetIsOn.
    EXPECT_EQ(raised, (std::vector<bool>{false, true, false}));
    ExpectVector(RectOf("Circle").AnchorMin(), {0.05f, 0}, "after a tap");
}

}  // namespace
