/*
 * Checks the value modifiers on their own first, then the event components that apply them. The
 * modifier tests call GetModifiedValue directly and compare exactly. The component tests attach an
 * event to an engine object, add a listener to its Event and call Invoke, so a value reaches the
 * listener as received while modifierEnabed is off and as the modifier returns it once the flag is
 * on. Bool and sprite events are expected to raise the same value in both states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "tollwick/editor_variables/ColorModifier.h"
#include "tollwick/editor_variables/EditorWindowOpener.h"
#include "tollwick/editor_variables/Events/EditorBoolEvent.h"
#include "tollwick/editor_variables/Events/EditorColorEvent.h"
#include "tollwick/editor_variables/Events/EditorFloatEvent.h"
#include "tollwick/editor_variables/Events/EditorSpriteEvent.h"
#include "tollwick/editor_variables/Events/EditorVector2Event.h"
#include "tollwick/editor_variables/Events/EditorVector3Event.h"
#include "tollwick/editor_variables/FloatModifier.h"
#include "tollwick/editor_variables/RegisterEditorVariableTypes.h"
#include "tollwick/editor_variables/Vector2Modifier.h"
#include "tollwick/editor_variables/Vector3Modifier.h"

using namespace Tollwick::EditorVariables;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// 2^-24: lost when added to 1 in floats, kept in a wider or fused sum.
const float kTiny = std::ldexp(1.0f, -24);

// GoogleTest builds a new fixture object for each test, so every test gets its own engine and no
// component or listener carries over.
class EventsTest : public ::testing::Test {
protected:
    template <class E>
    E* Make() {
        // Each call creates a new object, so two components made in one test do not share one.
        // Tests keep only the raw pointer and do not delete it.
        return engine.CreateObject("events")->AddComponent<E>();
    }
    engine::Engine engine{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
};

}  // namespace

// A fresh add of 0 and multiply of 1 give (f + 0) x 1, which must equal f exactly, even for 1e30
// and kTiny. The colour modifier is the exception: its alpha starts at 0, so a fresh one does
// change its input.
TEST(EventModifierTest, FreshModifiersLeaveNumbersAlone) {
    for (float f : {0.0f, -2.5f, 1e30f, kTiny}) {
        EXPECT_EQ(FloatModifier().GetModifiedValue(f), f);
        EXPECT_EQ(Vector2Modifier().GetModifiedValue(Vector2(f, -f)), Vector2(f, -f));
        EXPECT_EQ(Vector3Modifier().GetModifiedValue(Vector3(f, 1, -f)), Vector3(f, 1, -f));
    }
    EXPECT_EQ(ColorModifier().alpha, 0.0f);
}

TEST(EventModifierTest, AddThenMultiplyWithTwoRoundings) {
    struct Case {
        float f, add, multiply, want;
    };
    // The first two rows tell the orders apart: multiplying first would give 3 x 2 + 1 = 7 and -1
    // x 5 + 1 = -4.
    const Case cases[] = {
        {3, 1, 2, 8},  // the addition comes first
        {-1, 1, 5, 0},
        // (1 + 2^-24) rounds to 1 before the product: exactly 3. A fused or
        // wider evaluation gives 3 + 2^-22.
        {1, kTiny, 3, 3},
        {kTiny, 1, 3, 3},
    };
    // Each row runs through all three modifiers with every component set alike, so the vector
    // versions must round just as the float one does.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.f << " + " << c.add << " x " << c.multiply);
        FloatModifier fm;
        fm.add = c.add;
        fm.multiply = c.multiply;
        EXPECT_EQ(fm.GetModifiedValue(c.f), c.want);

        Vector2Modifier v2;
        v2.add = {c.add, c.add};
        v2.multiply = c.multiply;
        EXPECT_EQ(v2.GetModifiedValue({c.f, c.f}), Vector2(c.want, c.want));

        Vector3Modifier v3;
        v3.add = {c.add, c.add, c.add};
        v3.multiply = c.multiply;
        EXPECT_EQ(v3.GetModifiedValue({c.f, c.f, c.f}), Vector3(c.want, c.want, c.want));
    }
    // The add differs per component while the multiply is one number for all: (1 + 1, 2 + 0, 3 -
    // 1) x 0.5 = (1, 1, 1).
    Vector3Modifier v3;
    v3.add = {1, 0, -1};
    v3.multiply = 0.5f;
    EXPECT_EQ(v3.GetModifiedValue({1, 2, 3}), Vector3(1, 1, 1));
}

TEST(EventModifierTest, ColorModifierReplacesOnlyAlphaAndClampsNothing) {
    ColorModifier cm;
    EXPECT_EQ(cm.GetModifiedValue(Color(0.2f, 0.4f, 0.6f, 1)), Color(0.2f, 0.4f, 0.6f, 0));
    cm.alpha = 0.25f;
    EXPECT_EQ(cm.GetModifiedValue(Color(0.2f, 0.4f, 0.6f, 1)), Color(0.2f, 0.4f, 0.6f, 0.25f));
    cm.alpha = 1.5f;
    // Neither the colour channels outside 0 to 1 nor the alpha of 1.5 may be pulled back into
    // range.
    EXPECT_EQ(cm.GetModifiedValue(Color(2, -1, 0, 0)), Color(2, -1, 0, 1.5f));
}

TEST(EventModifierTest, AModifierWithoutItsOwnVersionFails) {
    // Bare inherits GetModifiedValue without overriding it, so this reaches the base version,
    // which throws instead of passing the value through.
    struct Bare : EventModifier<int> {};
    EXPECT_THROW(Bare().GetModifiedValue(1), VariableError);
}

TEST_F(EventsTest, EachComponentRaisesWhatItsModifierSays) {
    auto* c = Make<EditorColorEvent>();
    auto* f = Make<EditorFloatEvent>();
    auto* v2 = Make<EditorVector2Event>();
    auto* v3 = Make<EditorVector3Event>();
    auto* b = Make<EditorBoolEvent>();
    auto* s = Make<EditorSpriteEvent>();
    std::vector<Color> colors;
    std::vector<float> floats;
    std::vector<Vector2> v2s;
    std::vector<Vector3> v3s;
    std::vector<bool> bools;
    std::vector<SpriteRef> sprites;
    // The listeners refer to these local vectors, while the components belong to the fixture's
    // longer-lived engine, so nothing may invoke the events after the test body ends.
    c->Event.AddListener([&](Color x) { colors.push_back(x); });
    f->Event.AddListener([&](float x) { floats.push_back(x); });
    v2->Event.AddListener([&](Vector2 x) { v2s.push_back(x); });
    v3->Event.AddListener([&](Vector3 x) { v3s.push_back(x); });
    b->Event.AddListener([&](bool x) { bools.push_back(x); });
    s->Event.AddListener([&](SpriteRef x) { sprites.push_back(x); });
    // The modifiers are set while their flags are still off, so the first pass also proves that
    // settings alone change nothing.
    f->modifier.add = 1;
    f->modifier.multiply = 2;
    v2->modifier.add = {1, 1};
    v3->modifier.multiply = 3;
    c->modifier.alpha = 0.25f;

    // The test owns the sprite and must keep it alive until the pointer comparisons at the end.
    auto sprite = std::make_unique<engine::Sprite>();
    const SpriteRef image(sprite.get());
    auto invokeAll = [&] {
        c->Invoke(Color(0.2f, 0.4f, 0.6f, 1));
        f->Invoke(3.0f);
        v2->Invoke(Vector2(1, 2));
        v3->Invoke(Vector3(1, 2, 3));
        b->Invoke(true);
        s->Invoke(image);
    };
    invokeAll();  // modifiers off: every value as received
    // In the second pass the float becomes (3 + 1) x 2 = 8, the Vector2 (1 + 1, 2 + 1) = (2, 3)
    // and the Vector3 (1, 2, 3) x 3 = (3, 6, 9).
    c->modifierEnabed = f->modifierEnabed = v2->modifierEnabed = v3->modifierEnabed = true;
    b->modifierEnabed = s->modifierEnabed = true;
    invokeAll();

    EXPECT_EQ(colors, (std::vector<Color>{Color(0.2f, 0.4f, 0.6f, 1), Color(0.2f, 0.4f, 0.6f, 0.25f)}));
    EXPECT_EQ(floats, (std::vector<float>{3, 8}));
    EXPECT_EQ(v2s, (std::vector<Vector2>{Vector2(1, 2), Vector2(2, 3)}));
    EXPECT_EQ(v3s, (std::vector<Vector3>{Vector3(1, 2, 3), Vector3(3, 6, 9)}));
    EXPECT_EQ(bools, (std::vector<bool>{true, true}));
    // This has to stop the test on a wrong count, because the next lines index both elements.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Get(), sprite.get());
    EXPECT_EQ(sprites[1].Get(), sprite.get());
}

TEST_F(EventsTest, NewColorEventWithItsModifierOnRaisesTransparent) {
    auto* c = Make<EditorColorEvent>();
    // Only the flag is set, so the starting alpha of 0 replaces the incoming 1 and the colour
    // arrives fully transparent.
    c->modifierEnabed = true;
    Color got;
    c->Event.AddListener([&](Color x) { got = x; });
    c->Invoke(Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(got, Color(1, 0.5f, 0.25f, 0));
}

TEST_F(EventsTest, InvokeWithoutListenersDoesNothingAndWorksThroughTheInterface) {
    auto* f = Make<EditorFloatEvent>();
    f->modifierEnabed = true;
    // Calling through the interface reference must reach the same component, so a listener added
    // on f hears what asEvent raises.
    IEditorVariableEvent<float>& asEvent = *f;
    EXPECT_NO_THROW(asEvent.Invoke(1.0f));
    float got = 0;
    f->Event.AddListener([&](float x) { got = x; });
    asEvent.Invoke(1.0f);
    EXPECT_EQ(got, 1.0f);  // (1 + 0) x 1
}

TEST_F(EventsTest, VariableTypeOfEachComponent) {
    EXPECT_EQ(Make<EditorBoolEvent>()->GetVariableType(), VariableType::Bool);
    EXPECT_EQ(Make<EditorColorEvent>()->GetVariableType(), VariableType::Color);
    EXPECT_EQ(Make<EditorFloatEvent>()->GetVariableType(), VariableType::Float);
    EXPECT_EQ(Make<EditorSpriteEvent>()->GetVariableType(), VariableType::Sprite);
    EXPECT_EQ(Make<EditorVector2Event>()->GetVariableType(), VariableType::Vector2);
    EXPECT_EQ(Make<EditorVector3Event>()->GetVariableType(), VariableType::Vector3);
}
