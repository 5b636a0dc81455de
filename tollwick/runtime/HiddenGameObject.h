#pragma once
// A switch for design-time tools that hide helper objects. In the running
// game it is inert: nothing is ever hidden.

#include <string>

#include "engine/scene/Engine.h"

namespace Tollwick {

class HiddenGameObject : public engine::Component {
public:
    static inline const std::string HIDE_OBJECTS_KEY = "HideGameObjects";

    static bool IsObjectsHidden() { return false; }
    static void SetObjectsHidden(bool) {}

    void RefreshHiddenState() {}
    // Called when the values are edited at design time.
    void OnValidate() {}
};

}  // namespace Tollwick
