#pragma once
// What an animator plays, as authored in data: its parameters, a few states
// that animate properties of objects over time, and the transitions between
// them. Transitions from "Any" (or no state named) leave whatever state is
// playing.

#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class SceneObject;

class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };

    // Position is a layout rectangle's anchored position (a Transform's local
    // position elsewhere); Color and Alpha go to every graphic of the target.
    enum class Property { Position, Scale, Color, Alpha };
    struct Key {
        float time = 0;
        std::vector<float> value;  // 1 to 4 numbers, as the property takes them
    };
    struct Track {
        Ref<SceneObject> target;  // none: the animator's own object
        Property property = Property::Scale;
        std::vector<Key> keys;
    };
    struct State {
        std::string name;
        float length = 1;  // seconds
        bool loop = false;
        float speed = 1;
        std::vector<Track> tracks;
    };

    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        std::string from;  // a state's name, or "Any"
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;  // the part of the state played before it may leave
        bool canTransitionToSelf = false;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;  // empty: the first state

    static void Register();
};

}  // namespace engine
