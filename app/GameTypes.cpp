#include "app/GameTypes.h"

#include "app/Demo.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/UITypes.h"
#include "game/run/RegisterRunTypes.h"
#include "tollwick/ads/AdsInstall.h"
#include "tollwick/editor_variables/RegisterEditorVariableTypes.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/tracking/TrackingTypes.h"

void RegisterGameTypes() {
    RegisterDemoTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterAudioTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    Tollwick::AdmobAdManager::InstallAdManager();
    Tollwick::AppTrackingTransparency::RegisterTrackingTypes();
    Tollwick::RegisterRuntimeTypes();
    // Nothing in the running game uses the design-time variables, but
    // scenes may place their event components.
    Tollwick::EditorVariables::RegisterEditorVariableTypes();
    RegisterRunTypes();
}
