/*
 * Describes an animator controller to the type registry: names for its enum values, then the
 * fields of the controller and of the structs nested in it. The EnumNames tables pair text with
 * enumerators, and Register lists member pointers under string names, so a member or enumerator
 * added in the header does not appear here by itself. The tables stand above Register because a
 * template specialisation must be declared before the first use that would instantiate it.
 */
#include "engine/ui/AnimatorController.h"

#include "engine/data/TypeRegistry.h"

namespace engine {

using AC = AnimatorController;

// Each row pairs a name with its enumerator outright, so reordering the enum shifts no name; a new
// parameter type needs a row of its own.
template <>
struct EnumNames<AC::ParameterType> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, AC::ParameterType> values[] = {{"Float", AC::ParameterType::Float},
                                                                           {"Int", AC::ParameterType::Int},
                                                                           {"Bool", AC::ParameterType::Bool},
                                                                           {"Trigger", AC::ParameterType::Trigger}};
};
template <>
struct EnumNames<AC::Property> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, AC::Property> values[] = {{"Position", AC::Property::Position},
                                                                      {"Scale", AC::Property::Scale},
                                                                      {"Color", AC::Property::Color},
                                                                      {"Alpha", AC::Property::Alpha}};
};
template <>
struct EnumNames<AC::ConditionMode> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, AC::ConditionMode> values[] = {
        {"If", AC::ConditionMode::If},           {"IfNot", AC::ConditionMode::IfNot},
        {"Greater", AC::ConditionMode::Greater}, {"Less", AC::ConditionMode::Less},
        {"Equals", AC::ConditionMode::Equals},   {"NotEqual", AC::ConditionMode::NotEqual}};
};

// Works from the parts up: Key before Track before State, Condition before Transition, and the
// controller that holds them last.
void AnimatorController::Register() {
    TypeRegistry::Register<Parameter>("AnimatorParameter")
        .Field("name", &Parameter::name)
        .Field("type", &Parameter::type)
        .Field("defaultFloat", &Parameter::defaultFloat)
        .Field("defaultInt", &Parameter::defaultInt)
        .Field("defaultBool", &Parameter::defaultBool);
    TypeRegistry::Register<Key>("AnimationKey").Field("time", &Key::time).Field("value", &Key::value);
    TypeRegistry::Register<Track>("AnimationTrack")
        .Field("target", &Track::target)
        .Field("property", &Track::property)
        .Field("keys", &Track::keys);
    TypeRegistry::Register<State>("AnimatorState")
        .Field("name", &State::name)
        .Field("length", &State::length)
        .Field("loop", &State::loop)
        .Field("speed", &State::speed)
        .Field("tracks", &State::tracks);
    // A condition holds its parameter's name, not a position in the list: parameters can be
    // reordered freely, but renaming one means changing its conditions too. The same goes for
    // states and a transition's from and to.
    TypeRegistry::Register<Condition>("AnimatorCondition")
        .Field("parameter", &Condition::parameter)
        .Field("mode", &Condition::mode)
        .Field("threshold", &Condition::threshold);
    TypeRegistry::Register<Transition>("AnimatorTransition")
        .Field("from", &Transition::from)
        .Field("to", &Transition::to)
        .Field("conditions", &Transition::conditions)
        .Field("hasExitTime", &Transition::hasExitTime)
        .Field("exitTime", &Transition::exitTime)
        .Field("canTransitionToSelf", &Transition::canTransitionToSelf);
    TypeRegistry::Register<AnimatorController>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);
}

}  // namespace engine
