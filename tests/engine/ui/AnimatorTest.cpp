/*
 * Steps an animator through small controllers and checks which state it is in, what its parameters
 * hold and what its tracks write to the object's scale and the image's alpha. A set parameter
 * takes effect in the next step, where the new state starts at time zero. Leaving a state calls
 * the exit hook on the same object, which may in turn change parameters. Some tests call Step with
 * exact times, others run whole frames, and the last builds the animator from JSON.
 */
#include <functional>
#include <string>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/StateExitHook.h"

using engine::Animator;
using AC = engine::AnimatorController;

namespace {

// Leaving its state resets every parameter as a trigger, the way the gem
// label's hook does; it also counts what it saw.
class ResetAllHook : public engine::StateExitHook {
public:
    // Names of the states left, oldest first; tests compare it whole, so an extra exit shows up as
    // well.
    std::vector<std::string> left;
    void OnStateExit(Animator& animator, const engine::AnimatorStateInfo& info, int) override {
        left.push_back(info.name);
        // No check of the type: a trigger reset also clears a bool, which is what keeps GemsAdded
        // from starting Bounce again.
        for (const auto& p : animator.Parameters()) animator.ResetTrigger(p.name);
    }
};

AC::Key K(float t, std::vector<float> v) { return {t, std::move(v)}; }

AC MakeController() {
    AC c;
    c.parameters = {{"GemsAdded", AC::ParameterType::Bool},
                    {"Pop", AC::ParameterType::Trigger},
                    {"Speed", AC::ParameterType::Float, 2.5f}};
    c.states.push_back({"Idle", 1, true, 1, {}});
    // The scale goes from 1 to 1.5 at 0.25 s and back to 1 at 0.5 s. One number per key serves x
    // and y alike, and the null target stands for the animator's own object.
    c.states.push_back(
        {"Bounce", 0.5f, false, 1, {{nullptr, AC::Property::Scale, {K(0, {1}), K(0.25f, {1.5f}), K(0.5f, {1})}}}});
    c.states.push_back({"Fade", 1, false, 1, {{nullptr, AC::Property::Alpha, {K(0, {1}), K(1, {0})}}}});
    c.transitions.push_back({"Idle", "Bounce", {{"GemsAdded", AC::ConditionMode::If, 0}}, false, 1, false});
    // No condition, only an exit time, counted in lengths of the state: 1 means the full 0.5 s of
    // Bounce.
    c.transitions.push_back({"Bounce", "Idle", {}, true, 1, false});
    c.transitions.push_back({"Any", "Fade", {{"Pop", AC::ConditionMode::If, 0}}, false, 1, false});
    return c;
}

}  // namespace

class AnimatorTest : public UITest {
protected:
    void SetUp() override {
        engine::TypeRegistry::Register<ResetAllHook>("ResetAllHook").Base<engine::StateExitHook>();
        auto* canvas = MakeCanvas();
        obj = &MakeRect(canvas, "Gems", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50})->Owner();
        image = obj->AddComponent<engine::Image>();
        animator = obj->AddComponent<Animator>();
        animator->SetController(MakeController());
        hook = obj->AddComponent<ResetAllHook>();
        // Only exits from Bounce are heard, so leaving Idle adds nothing to the list.
        hook->state = "Bounce";
        // No time passes here, so each test begins in Idle at time zero.
        animator->Step(0);
    }
    engine::SceneObject* obj = nullptr;
    engine::Image* image = nullptr;
    Animator* animator = nullptr;
    ResetAllHook* hook = nullptr;
};

TEST_F(AnimatorTest, ListsItsParametersInOrder) {
    ASSERT_EQ(animator->ParameterCount(), 3u);
    EXPECT_EQ(animator->Parameters()[0].name, "GemsAdded");
    EXPECT_EQ(animator->Parameters()[1].type, AC::ParameterType::Trigger);
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, BoolStartsTheStateWhoseExitHookResetsIt) {
    animator->SetBool("GemsAdded", true);
    animator->Step(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Bounce");
    // The step that took the transition did not advance Bounce, so this one lands on the 0.25 s
    // key. The next reaches 0.375 s, halfway from 1.5 back to 1, hence 1.25.
    animator->Step(0.25f);
    EXPECT_NEAR(obj->GetTransform().LocalScale().x, 1.5f, 1e-4);
    animator->Step(0.125f);
    EXPECT_NEAR(obj->GetTransform().LocalScale().y, 1.25f, 1e-4);
    EXPECT_TRUE(hook->left.empty());
    animator->Step(0.2f);  // past the end: back to Idle
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(hook->left, (std::vector<std::string>{"Bounce"}));
    // The hook reset the boolean through the trigger reset, so it stays in Idle.
    EXPECT_FALSE(animator->GetBool("GemsAdded"));
    animator->Step(1.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(hook->left.size(), 1u);
}

TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionItStarts) {
    animator->SetTrigger("Pop");
    EXPECT_TRUE(animator->GetBool("Pop"));
    // The whole half second goes to the transition: Fade starts at 0, so the next half second
    // brings alpha to 0.5 and not to 0.
    animator->Step(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Fade");
    EXPECT_FALSE(animator->GetBool("Pop"));
    animator->Step(0.5f);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-4);
    // Any-state transitions do not restart the state they lead to.
    animator->Step(0.25f);
    EXPECT_NEAR(image->GetColor().a, 0.25f, 1e-4);
    // A hook for every state hears about Fade too, when it is left.
    hook->state.clear();
    animator->Play("Idle");
    EXPECT_EQ(hook->left, (std::vector<std::string>{"Fade"}));
}

TEST_F(AnimatorTest, FollowsGameTimeOrRealTimeAsSet) {
    engine::Time::SetTimeScale(0);
    animator->Play("Fade");
    Frame(30);
    EXPECT_NEAR(image->GetColor().a, 1, 1e-4);
    animator->updateMode = Animator::UpdateMode::UnscaledTime;
    // Thirty frames move a one-second fade halfway, so a frame is a sixtieth of a second of
    // unscaled time.
    Frame(30);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-3);
    // The time scale is shared by the whole program, so it is put back for later tests.
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, UnknownNamesAreReportedNotFatal) {
    engine::LogCapture log;
    animator->SetBool("Nope", true);
    animator->Play("Nowhere");
    EXPECT_TRUE(log.ContainsSubstring("no parameter 'Nope'"));
    EXPECT_TRUE(log.ContainsSubstring("no state 'Nowhere'"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// An animator that sat idle for many steps still sees every way out of its
// state on the very next step: a parameter of each kind set, or a state
// played whose way out waits on its exit time.
struct WayOut {
    // Also becomes the test's suffix, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(Animator&)> poke;
    int steps;  // of 0.1 s after the poke
    const char* state;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes.
void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

class AnimatorWayOutTable : public UITest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(AnimatorWayOutTable, IsTakenAfterAnIdleStretch) {
    AC c;
    c.parameters = {{"Flag", AC::ParameterType::Bool},
                    {"Go", AC::ParameterType::Trigger},
                    {"Level", AC::ParameterType::Float},
                    {"Count", AC::ParameterType::Int}};
    c.states = {{"Idle", 1, false, 1, {}}, {"Flagged", 1, false, 1, {}}, {"Gone", 1, false, 1, {}},
                {"High", 1, false, 1, {}}, {"Many", 1, false, 1, {}},    {"Waiting", 0.5f, false, 1, {}},
                {"Done", 1, false, 1, {}}};
    // Greater is strict: a Level of 3.5 leaves Idle, 3 does not.
    c.transitions = {{"Idle", "Flagged", {{"Flag", AC::ConditionMode::If, 0}}},
                     {"Idle", "Gone", {{"Go", AC::ConditionMode::If, 0}}},
                     {"Idle", "High", {{"Level", AC::ConditionMode::Greater, 3}}},
                     {"Idle", "Many", {{"Count", AC::ConditionMode::Equals, 2}}},
                     {"Waiting", "Done", {}, true, 1}};
    auto* animator = MakeCanvas()->AddComponent<Animator>();
    animator->SetController(std::move(c));
    for (int i = 0; i < 20; ++i) animator->Step(0.1f);
    ASSERT_EQ(animator->CurrentStateName(), "Idle");

    GetParam().poke(*animator);
    for (int i = 0; i < GetParam().steps; ++i) animator->Step(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), GetParam().state);
}

// Waiting lasts 0.5 s: four steps reach 0.4 s, six reach 0.6 s. Neither count sits on the boundary
// itself, where rounding of the 0.1 s steps could decide.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorWayOutTable,
    ::testing::Values(WayOut{"Bool", [](Animator& a) { a.SetBool("Flag", true); }, 1, "Flagged"},
                      WayOut{"Trigger", [](Animator& a) { a.SetTrigger("Go"); }, 1, "Gone"},
                      WayOut{"Float", [](Animator& a) { a.SetFloat("Level", 3.5f); }, 1, "High"},
                      WayOut{"FloatNotEnough", [](Animator& a) { a.SetFloat("Level", 3); }, 1, "Idle"},
                      WayOut{"Int", [](Animator& a) { a.SetInteger("Count", 2); }, 1, "Many"},
                      WayOut{"BeforeItsExitTime", [](Animator& a) { a.Play("Waiting"); }, 4, "Waiting"},
                      WayOut{"AtItsExitTime", [](Animator& a) { a.Play("Waiting"); }, 6, "Done"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UITest, AnimatorAndItsHooksComeFromData) {
    // The loader finds the component by this name, so it must be registered before LoadTree.
    engine::TypeRegistry::Register<ResetAllHook>("ResetAllHook").Base<engine::StateExitHook>();
    auto* canvas = MakeCanvas();
    const auto doc = engine::Json::parse(R"({"name": "Label", "components": [
      {"type": "Animator", "fields": {"controller": {
        "parameters": [{"name": "GemsAdded", "type": "Bool"}],
        "states": [{"name": "Idle"}, {"name": "Pop", "length": 0.2,
                    "tracks": [{"property": "Scale", "keys": [{"time": 0, "value": [1]}, {"time": 0.2,
                    "value": [2]}]}]}],
        "transitions": [{"from": "Idle", "to": "Pop", "conditions": [{"parameter": "GemsAdded", "mode": "If"}]},
                        {"from": "Pop", "to": "Idle", "hasExitTime": true},
                        {"from": "Pop", "to": "Gone"}]}}},
      {"type": "ResetAllHook", "fields": {"state": "Pop"}}]})");
    // Starts before the load, since the transition to a state that does not exist is reported
    // there, while the rest still loads.
    engine::LogCapture log;
    engine::SceneObject* obj =
        engine::SceneLoader::LoadTree("inline.json", doc, canvas->GetScene(), &canvas->GetTransform(), true);
    EXPECT_TRUE(log.ContainsSubstring("'Gone'"));
    auto* animator = obj->GetComponent<Animator>();
    animator->SetBool("GemsAdded", true);
    Frame(3);
    EXPECT_EQ(animator->CurrentStateName(), "Pop");
    // Pop ends after 0.2 s, about 12 frames; the hook then clears GemsAdded, without which Pop
    // would be running again by now.
    Frame(20);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(obj->GetComponent<ResetAllHook>()->left, (std::vector<std::string>{"Pop"}));
}
