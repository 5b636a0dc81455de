#pragma once
// Runs the tracking-permission step when its scene starts. Off iOS there is
// no such permission: it says that the check was skipped and loads scenePath
// at once; contextScreenPrefab is never shown.

#include <string>

#include "engine/data/Template.h"
#include "engine/scene/Engine.h"
#include "tollwick/tracking/ContextScreenView.h"

namespace Tollwick::AppTrackingTransparency {

class ContextScreenManager : public engine::Component {
public:
    engine::TemplateRef<ContextScreenView> contextScreenPrefab;
    std::string scenePath;

    void OnStart() override;

    static void Register();

private:
    engine::Routine LoadScene();
};

}  // namespace Tollwick::AppTrackingTransparency
