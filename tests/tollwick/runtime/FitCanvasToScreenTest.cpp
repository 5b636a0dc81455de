// A canvas that keeps its whole phone layout on screen: portrait phones of
// any length, landscape windows, and a window turned while the game runs.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "tollwick/runtime/FitCanvasToScreen.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tests/support/Frames.h"

namespace {

// Gives each test an engine with one empty scene and a canvas laid out for 1080 x 1920. The engine
// is a plain member, so it is already built when the constructor body resets the process state and
// registers the types, and it is still alive when the destructor resets again.
class CanvasFit : public testing::Test {
protected:
    CanvasFit() {
        test_support::ResetProcessState();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        eng.Scenes().CreateEmpty("Fit");
    }
    ~CanvasFit() override { test_support::ResetProcessState(); }

    engine::Canvas& Make() {
        engine::SceneObject* o = eng.CreateObject("Canvas");
        o->AddComponent<engine::RectTransform>();
        auto* canvas = o->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        // Starts halfway between width and height, so the component has to change it for the fit
        // to hold on shapes other than 9:16.
        canvas->matchWidthOrHeight = 0.5f;
        o->AddComponent<Tollwick::FitCanvasToScreen>();
        return *canvas;
    }
    // The reference layout, scaled, lies inside the screen and fills it one way.
    static void ExpectReferenceFits(engine::Canvas& canvas, int w, int h) {
        canvas.UpdateRoot();
        const float scale = canvas.ScaleFactor();
        // The smaller ratio wins: 1080 x 2400 gives min(1, 1.25) = 1.
        EXPECT_NEAR(scale, std::min(w / 1080.0f, h / 1920.0f), 1e-4f) << w << "x" << h;
    }

    engine::Engine eng{engine::EngineConfig{}};
};

}  // namespace

TEST_F(CanvasFit, TheWholeReferenceFitsEveryScreenShape) {
    struct Case {
        int w, h;
    } cases[] = {{1080, 1920}, {540, 960}, {1080, 2400}, {1440, 1920}, {960, 540}, {1920, 1080}, {2400, 1080}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        engine::Canvas& canvas = Make();
        ExpectReferenceFits(canvas, c.w, c.h);
        // Removes this canvas at once, so the next size is tried without leftovers.
        eng.DestroyImmediate(&canvas.Owner());
    }
}

TEST_F(CanvasFit, ATurnedWindowIsFollowedInTheNextFrame) {
    engine::Screen::SetSize(540, 960);
    engine::Canvas& canvas = Make();
    test_support::RunFrames(eng, 1);
    engine::Screen::SetSize(960, 540);
    test_support::RunFrames(eng, 1);
    // At 960 x 540 the ratios are 0.889 for width and 0.281 for height, so height is the tighter
    // side.
    EXPECT_EQ(canvas.matchWidthOrHeight, 1.0f) << "a landscape window matches its height";
    ExpectReferenceFits(canvas, 960, 540);
}
