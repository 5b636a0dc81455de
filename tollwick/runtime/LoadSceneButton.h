#pragma once
// A button that loads the scene named by `scenePath` in place of this one.

#include <string>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick {

class LoadSceneButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    std::string scenePath;  // a name or a path; comes with the scene

    void OnCreated() override;
    void OnStart() override;
};

}  // namespace Tollwick
