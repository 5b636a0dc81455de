/*
 * Gathers the type registration of the engine, the utility package and the game behind one call.
 * Control runs straight down the list, from the engine's modules through the utility package to
 * the run's own types, and nothing is returned. Host makes this call while its Registration member
 * is built, before the caller's first hook runs and before its systems exist.
 */
#include "game/run/RegisterSceneTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/UITypes.h"
#include "game/run/RegisterRunTypes.h"
#include "tollwick/ads/AdServices.h"
#include "tollwick/editor_variables/RegisterEditorVariableTypes.h"
#include "tollwick/localization/PlayerLanguage.h"
#include "tollwick/notifications/NotificationManager.h"
#include "tollwick/promotion/RegisterPromotionTypes.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/tracking/TrackingTypes.h"
#include "tollwick/ui/RegisterUIWidgetTypes.h"
#include "tollwick/urls/RegisterURLTypes.h"

void RegisterSceneTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterAudioTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUITypes();
    Tollwick::AdmobAdManager::RegisterAdTypes();
    Tollwick::AppTrackingTransparency::RegisterTrackingTypes();
    Tollwick::NotificationManager::NotificationManager::Register();
    Tollwick::RegisterRuntimeTypes();
    Tollwick::Localization::RegisterLocalizationTypes();
    Tollwick::UI::RegisterUIWidgetTypes();
    Tollwick::URLManager::RegisterURLTypes();
    Tollwick::GamePromotion::RegisterPromotionTypes();
    // Nothing in the running game uses the design-time variables, but
    // scenes may place their event components.
    Tollwick::EditorVariables::RegisterEditorVariableTypes();
    // A new component of the run belongs inside this call; a new module needs a line of its own
    // above.
    RegisterRunTypes();
}
