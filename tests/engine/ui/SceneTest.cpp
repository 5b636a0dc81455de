/*
 * Loads the demo scene from its JSON file on a headless engine, runs one frame so the layout
 * settles, then checks the objects by name. One test reads the laid-out rectangles, the other taps
 * the button and reads what its listeners changed.
 */
#include "UIFixture.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::RectTransform;

class UIDemoScene : public UITest {
protected:
    void SetUp() override {
        // Render types and screen size come before the load and the first frame, which build and
        // lay out the scene from them.
        engine::RegisterRenderTypes();
        engine::Screen::SetSize(540, 960);
        engine.Scenes().LoadNow("scenes/UIDemo.scene.json", -1);
        Frame();
    }
    // Null for a missing object as well as for a missing component.
    template <class T>
    T* On(const char* name) {
        engine::SceneObject* o = engine.FindObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(UIDemoScene, LaysOutAPanelWithALabelAnImageAndAButton) {
    auto* panel = On<RectTransform>("Panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(On<engine::Text>("Title"), nullptr);
    ASSERT_NE(On<engine::Image>("Gem"), nullptr);
    ASSERT_NE(On<engine::Button>("PlayButton"), nullptr);
    EXPECT_NE(On<engine::Image>("Gem")->GetSprite(), nullptr);
    // The panel is centred on the 540 x 960 screen at half the reference scale.
    const engine::Rect p = panel->WorldRect();
    EXPECT_NEAR(p.Center().x, 270, 0.5f);
    EXPECT_NEAR(p.Center().y, 480, 0.5f);
    EXPECT_NEAR(p.width, 430, 0.5f);
    // The vertical group stacks its children down the panel, centred.
    float lastTop = p.YMax();
    // Y grows upwards: lastTop holds the bottom edge of the child before, so each child must lie
    // wholly below it.
    for (const char* name : {"Title", "Label", "Gem", "PlayButton"}) {
        const engine::Rect r = On<RectTransform>(name)->WorldRect();
        EXPECT_NEAR(r.Center().x, 270, 0.5f) << name;
        EXPECT_LT(r.YMax(), lastTop) << name;
        lastTop = r.y;
    }
    EXPECT_GT(lastTop, p.y);
}

TEST_F(UIDemoScene, ButtonListenersBoundInTheSceneRunOnAClick) {
    const engine::Rect b = On<RectTransform>("PlayButton")->WorldRect();
    // The tap is only queued here; the next frame delivers it.
    engine::Input::QueueTap(b.Center());
    Frame();
    EXPECT_EQ(On<engine::Text>("Label")->GetText(), "Tapped!");
    EXPECT_EQ(On<engine::Animator>("Panel")->CurrentStateName(), "Pop");
}
