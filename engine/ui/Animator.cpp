/*
 * Runs a state machine over an AnimatorController and writes the playing state's keyed values onto
 * scene objects. Resolve turns authored names into indices and fills the parameter values from
 * their defaults; the setters, Play and Step run it first when it is still due. Step then picks
 * the default state or advances the time, looks for a transition, and poses whichever state is
 * current after that. The search is skipped while quiet_ is set, so code that changes a parameter
 * or the current state must clear it.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StateExitHook.h"

namespace engine {

using AC = AnimatorController;

// An explicit specialization has to be declared before any use that would instantiate the
// template, so it stands ahead of Register. A new update mode needs its pair here.
template <>
struct EnumNames<Animator::UpdateMode> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Animator::UpdateMode> values[] = {
        {"Normal", Animator::UpdateMode::Normal}, {"UnscaledTime", Animator::UpdateMode::UnscaledTime}};
};

// Drops the playing state without calling its exit hooks. The values and transitions of the old
// controller stay in place until Resolve rebuilds them, which the cleared resolved_ brings about
// before the next set, Play or Step.
void Animator::SetController(AnimatorController controller) {
    controller_ = std::move(controller);
    resolved_ = false;
    quiet_ = false;
    current_ = -1;
    time_ = 0;
}

// Gives the index shared by controller_.parameters and values_, or -1. Of two parameters with one
// name, the first is found.
int Animator::Find(std::string_view name) const {
    const auto& ps = controller_.parameters;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Animator::FindState(std::string_view name) const {
    const auto& ss = controller_.states;
    for (size_t i = 0; i < ss.size(); ++i) {
        if (ss[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Names are looked up here once; steps work on indices.
void Animator::Resolve() {
    // Starts every parameter over from its defaults, so running this a second time loses whatever
    // game code has set.
    resolved_ = true;
    quiet_ = false;
    values_.assign(controller_.parameters.size(), Value{});
    for (size_t i = 0; i < values_.size(); ++i) {
        const auto& p = controller_.parameters[i];
        values_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    for (auto& s : controller_.states) {
        for (auto& t : s.tracks) {
            // Sample relies on keys in time order. The stable sort keeps keys of equal time as
            // authored, so such a pair makes a jump from the first one's value to the second's.
            std::stable_sort(t.keys.begin(), t.keys.end(),
                             [](const AC::Key& a, const AC::Key& b) { return a.time < b.time; });
        }
    }
    // Rebuilt in authored order, which decides between transitions that could be taken in the same
    // step: the first one wins.
    transitions_.clear();
    const std::string& owner = Owner().Name();
    for (const auto& t : controller_.transitions) {
        const bool any = t.from.empty() || t.from == "Any";
        const int from = any ? -1 : FindState(t.from);
        const int to = FindState(t.to);
        // For a from state, -1 means both "any" and "not found", so the flag has to tell the two
        // apart before -1 is stored as "any".
        if ((!any && from < 0) || to < 0) {
            Log::Error(
                fmt::format("Animator on '{}': a transition from '{}' to '{}' names no such state; it is left out.",
                            owner, t.from, t.to));
            continue;
        }
        Transition rt{from, to, {}, t.hasExitTime, t.exitTime, t.canTransitionToSelf};
        bool ok = true;
        for (const auto& c : t.conditions) {
            const int p = Find(c.parameter);
            if (p < 0) {
                Log::Error(fmt::format(
                    "Animator on '{}': a transition to '{}' tests '{}', which is no parameter; it is left out.", owner,
                    t.to, c.parameter));
                // One unknown parameter drops the whole transition. Keeping it without that
                // condition would let it be taken too easily.
                ok = false;
                break;
            }
            rt.conditions.push_back({p, c.mode, c.threshold});
        }
        if (ok) transitions_.push_back(std::move(rt));
    }
    // Any-state transitions are tried before the current state's own.
    std::stable_partition(transitions_.begin(), transitions_.end(), [](const Transition& t) { return t.from < 0; });
}

// The lookup for setters, which warns about an unknown name; the getters use Find and quietly give
// false or zero.
int Animator::Checked(std::string_view name) const {
    const int i = Find(name);
    if (i < 0) Log::Warning(fmt::format("Animator on '{}' has no parameter '{}'.", Owner().Name(), name));
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    // Resolve refills values_ from the defaults, so it has to come before the write, or the next
    // step would wipe the value just set.
    if (!resolved_) Resolve();
    const int i = Checked(name);
    if (i >= 0) values_[static_cast<size_t>(i)].b = value;
    quiet_ = false;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Find(name);
    // The second test covers a read before Resolve has sized values_ to the present controller.
    return i >= 0 && i < static_cast<int>(values_.size()) ? values_[static_cast<size_t>(i)].b : false;
}

// The slot stays true over any number of steps until a transition that tests it is taken, or it is
// reset.
void Animator::SetTrigger(const std::string& name) { SetBool(name, true); }

void Animator::ResetTrigger(const std::string& name) {
    if (!resolved_) Resolve();
    const int i = Checked(name);
    if (i < 0) return;
    // On a Float or Int parameter this clears nothing, unlike SetBool, which writes the yes/no
    // slot whatever the type.
    const auto type = controller_.parameters[static_cast<size_t>(i)].type;
    if (type == AC::ParameterType::Bool || type == AC::ParameterType::Trigger)
        values_[static_cast<size_t>(i)].b = false;
    quiet_ = false;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!resolved_) Resolve();
    const int i = Checked(name);
    if (i >= 0) values_[static_cast<size_t>(i)].f = value;
    quiet_ = false;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Find(name);
    return i >= 0 && i < static_cast<int>(values_.size()) ? values_[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (!resolved_) Resolve();
    const int i = Checked(name);
    if (i >= 0) values_[static_cast<size_t>(i)].i = value;
    quiet_ = false;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Find(name);
    return i >= 0 && i < static_cast<int>(values_.size()) ? values_[static_cast<size_t>(i)].i : 0;
}

// Indexes without a range check: Resolve builds conditions and values_ together and keeps no
// condition whose parameter is unknown.
bool Animator::Holds(const Condition& c) const {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const auto type = controller_.parameters[static_cast<size_t>(c.parameter)].type;
    // Number tests compare as float, and any type but Int reads the float slot.
    const float x = type == AC::ParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case AC::ConditionMode::If: return v.b;
        case AC::ConditionMode::IfNot: return !v.b;
        case AC::ConditionMode::Greater: return x > c.threshold;
        case AC::ConditionMode::Less: return x < c.threshold;
        case AC::ConditionMode::Equals: return x == c.threshold;
        case AC::ConditionMode::NotEqual: return x != c.threshold;
    }
    return false;
}

AnimatorStateInfo Animator::InfoOf(int state, float time) const {
    AnimatorStateInfo info;
    // Before the first step or Play the state is -1, and the caller gets a default-constructed
    // info.
    if (state < 0 || state >= static_cast<int>(controller_.states.size())) return info;
    const auto& s = controller_.states[static_cast<size_t>(state)];
    info.name = s.name;
    info.index = state;
    info.length = s.length;
    info.loop = s.loop;
    // Time is not wrapped for looping states: 5 seconds into a state of length 2 gives 2.5. A
    // state without length counts as finished, at 1.
    info.normalizedTime = s.length > 0 ? time / s.length : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const { return InfoOf(current_, time_); }

const std::string& Animator::CurrentStateName() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    if (current_ < 0 || current_ >= static_cast<int>(controller_.states.size())) return none;
    return controller_.states[static_cast<size_t>(current_)].name;
}

// Enters a state at time 0, even if it is the current one, and tells the exit hooks. The info on
// the state being left is taken first, because current_ and time_ are overwritten next.
void Animator::SwitchTo(int state) {
    const int left = current_;
    const AnimatorStateInfo leftInfo = InfoOf(left, time_);
    current_ = state;
    time_ = 0;
    quiet_ = false;
    // Nothing was playing, so there is no exit to report.
    if (left < 0) return;
    // The hooks see the new state already playing, as after a finished transition.
    SceneObject& obj = Owner();
    // Walks by index and reads the count anew each pass, so no iterator is held while a hook runs
    // code of its own.
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        auto* hook = dynamic_cast<StateExitHook*>(obj.ComponentAt(i));
        if (hook && hook->IsActiveAndEnabled() && hook->AppliesTo(leftInfo)) hook->OnStateExit(*this, leftInfo, 0);
    }
}

void Animator::Play(const std::string& state) {
    if (!resolved_) Resolve();
    const int s = FindState(state);
    if (s < 0) {
        Log::Warning(fmt::format("Animator on '{}' has no state '{}'.", Owner().Name(), state));
        return;
    }
    // The start pose is applied at once instead of at the next Step. No transition is looked for
    // here.
    SwitchTo(s);
    ApplyPose();
}

void Animator::Step(float dt) {
    if (!resolved_) Resolve();
    if (controller_.states.empty()) return;
    if (current_ < 0) {
        // Without a default name, or with one that matches no state, the first state is used. This
        // step's dt is not added, so the state begins at exactly 0.
        const int d = controller_.defaultState.empty() ? 0 : FindState(controller_.defaultState);
        current_ = d < 0 ? 0 : d;
        time_ = 0;
        quiet_ = false;
    } else {
        // Both speeds multiply: a dt of 0.02 at animator speed 2 and state speed 0.5 moves the
        // time by 0.02.
        time_ += dt * speed * controller_.states[static_cast<size_t>(current_)].speed;
    }
    if (!quiet_) FindTransition();
    // A state with nothing to animate (an idle one) has no pose to apply.
    if (!controller_.states[static_cast<size_t>(current_)].tracks.empty()) ApplyPose();
}

void Animator::FindTransition() {
    const auto& playing = controller_.states[static_cast<size_t>(current_)];
    const float normalized = playing.length > 0 ? time_ / playing.length : 1.0f;
    bool waiting = false;  // a transition held back by its exit time alone
    for (const Transition& t : transitions_) {
        if (t.from >= 0 && t.from != current_) continue;
        if (t.from < 0 && t.to == current_ && !t.toSelf) continue;
        // The exit time is in lengths of the state and may exceed 1: with length 2, an exit time
        // of 1.5 is reached after 3 seconds. The conditions are not looked at yet, and the passing
        // of time alone can open this transition, so the search must go on in later steps.
        if (t.hasExitTime && normalized < t.exitTime) {
            waiting = true;
            continue;
        }
        // With no conditions this stays true, and the transition is taken as soon as its exit time
        // allows.
        bool all = true;
        for (const Condition& c : t.conditions) all = all && Holds(c);
        if (!all) continue;
        // Triggers are used up only once the whole transition holds, so a failed try leaves them
        // set. It happens before SwitchTo, so a trigger set by an exit hook survives.
        for (const Condition& c : t.conditions) {
            if (controller_.parameters[static_cast<size_t>(c.parameter)].type == AC::ParameterType::Trigger)
                values_[static_cast<size_t>(c.parameter)].b = false;
        }
        SwitchTo(t.to);
        // Leaves quiet_ cleared by SwitchTo, so the next step searches from the new state.
        return;
    }
    // Conditions read only the parameters: until one is set or the state
    // changes, no transition can be taken, and none is looked for.
    quiet_ = !waiting;
}

namespace {

// The track's value at time t: keys joined by straight lines, held past the ends.
float Sample(const AC::Track& track, float t, size_t component) {
    // The caller must skip tracks without keys, since front and back need at least one. A
    // component the key does not hold reads as 0.
    const auto& keys = track.keys;
    auto at = [component](const AC::Key& k) { return component < k.value.size() ? k.value[component] : 0.0f; };
    if (t <= keys.front().time) return at(keys.front());
    if (t >= keys.back().time) return at(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const AC::Key& a = keys[i - 1];
            const AC::Key& b = keys[i];
            const float span = b.time - a.time;
            // Keys of 10 at time 0 and 20 at time 2, asked at 0.5, give f = 0.25 and a value of
            // 12.5.
            const float f = span > 0 ? (t - a.time) / span : 1.0f;
            return at(a) + (at(b) - at(a)) * f;
        }
    }
    return at(keys.back());
}

}  // namespace

void Animator::ApplyPose() {
    if (current_ < 0) return;
    const auto& s = controller_.states[static_cast<size_t>(current_)];
    if (s.tracks.empty()) return;
    // With length 2, time 5 samples at 1 in a looping state and at 2 in one that does not loop,
    // which thus holds its end pose.
    const float t = s.loop && s.length > 0 ? std::fmod(time_, s.length) : std::min(time_, std::max(s.length, 0.0f));
    for (const auto& track : s.tracks) {
        if (track.keys.empty()) continue;
        SceneObject* target = track.target.Get();
        // A track without a live target animates the animator's own object.
        if (!target) target = &Owner();
        const size_t width = track.keys.front().value.size();
        switch (track.property) {
            case AC::Property::Position: {
                const Vector3 v{Sample(track, t, 0), Sample(track, t, 1), Sample(track, t, 2)};
                // On a RectTransform the track drives the anchored position, and its third
                // component is unused.
                if (auto* rt = target->GetComponent<RectTransform>()) {
                    rt->SetAnchoredPosition({v.x, v.y});
                } else {
                    Transform& tr = target->GetTransform();
                    // A held pose is applied again every step; an equal value must not mark the
                    // transform's subtree dirty or stamp a move.
                    if (tr.LocalPosition() != v) tr.SetLocalPosition(v);
                }
                break;
            }
            case AC::Property::Scale: {
                const float x = Sample(track, t, 0);
                // One number scales all axes alike; with two, z becomes 1. The first key's width
                // decides for the whole track.
                const Vector3 v = width == 1 ? Vector3{x, x, x}
                                             : Vector3{x, Sample(track, t, 1), width > 2 ? Sample(track, t, 2) : 1.0f};
                Transform& tr = target->GetTransform();
                if (tr.LocalScale() != v) tr.SetLocalScale(v);
                break;
            }
            case AC::Property::Color:
            case AC::Property::Alpha: {
                for (size_t i = 0; i < target->ComponentCount(); ++i) {
                    auto* g = dynamic_cast<Graphic*>(target->ComponentAt(i));
                    if (!g) continue;
                    // Starts from the present colour, so an Alpha track leaves red, green and blue
                    // as they are. Every Graphic on the target is set, but none on its children.
                    Color c = g->GetColor();
                    if (track.property == AC::Property::Alpha) {
                        c.a = Sample(track, t, 0);
                    } else {
                        c = {Sample(track, t, 0), Sample(track, t, 1), Sample(track, t, 2),
                             width > 3 ? Sample(track, t, 3) : 1.0f};
                    }
                    g->SetColor(c);
                }
                break;
            }
        }
    }
}

void Animator::OnCreated() {
    // A setter called earlier may have resolved already, and doing it again would discard the
    // value it set.
    if (!resolved_) Resolve();
}

void Animator::OnUpdate() {
    Step(updateMode == UpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::Register() {
    // Registers the controller's types ahead of the component that has a controller as a field.
    AnimatorController::Register();
    TypeRegistry::Register<Animator>("Animator")
        .Field("controller", &Animator::controller_)
        .Field("updateMode", &Animator::updateMode)
        .Field("speed", &Animator::speed)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Method("Play", &Animator::Play);
}

}  // namespace engine
