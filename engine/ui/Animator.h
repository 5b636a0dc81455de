#pragma once
// Plays an AnimatorController: boolean, trigger and number parameters set by
// game code, states that animate position, scale, colour and alpha over
// time, and transitions taken when their conditions hold (at most one a
// frame). A transition uses up the triggers it tested. Leaving a state calls
// the StateExitHook components on the animator's object that belong to it.
//
// Booleans and triggers are both yes/no slots: SetBool and SetTrigger, and
// ResetTrigger (which clears), work on either.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/AnimatorController.h"
#include "engine/ui/AnimatorStateInfo.h"

namespace engine {

class Animator final : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1;

    const AnimatorController& Controller() const { return controller_; }
    // Replaces what is played; the default state starts on the next step.
    void SetController(AnimatorController controller);

    // The parameters in their authored order.
    const std::vector<AnimatorController::Parameter>& Parameters() const { return controller_.parameters; }
    size_t ParameterCount() const { return controller_.parameters.size(); }
    bool HasParameter(std::string_view name) const { return Find(name) >= 0; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Switches to a state at once (its start), leaving the current one.
    void Play(const std::string& state);
    AnimatorStateInfo GetCurrentStateInfo() const;
    const std::string& CurrentStateName() const;

    // One step of `dt` seconds: time, at most one transition, then the
    // current state's properties. OnUpdate calls it with the frame time.
    void Step(float dt);

    void OnCreated() override;
    void OnUpdate() override;

    static void Register();

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Condition {
        int parameter;
        AnimatorController::ConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool toSelf;
    };

    void Resolve();
    int Find(std::string_view name) const;
    int FindState(std::string_view name) const;
    int Checked(std::string_view name) const;
    bool Holds(const Condition& c) const;
    void SwitchTo(int state);
    void FindTransition();
    void ApplyPose();
    AnimatorStateInfo InfoOf(int state, float time) const;

    AnimatorController controller_;
    std::vector<Value> values_;
    std::vector<Transition> transitions_;
    bool resolved_ = false;
    bool quiet_ = false;  // the last look found nothing to take, nor anything waiting on time
    int current_ = -1;
    float time_ = 0;
};

}  // namespace engine
