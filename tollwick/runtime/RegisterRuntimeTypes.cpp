#include "tollwick/runtime/RegisterRuntimeTypes.h"

#include "tollwick/runtime/ExitButton.h"
#include "tollwick/runtime/HiddenGameObject.h"
#include "tollwick/runtime/LoadSceneButton.h"
#include "tollwick/runtime/RestartSceneButton.h"
#include "tollwick/runtime/SoundOnOff.h"

namespace Tollwick {

void RegisterRuntimeTypes() {
    engine::TypeRegistry::Register<SoundOnOff>("SoundOnOff")
        .Field("soundOnSprite", &SoundOnOff::soundOnSprite)
        .Field("soundOffSprite", &SoundOnOff::soundOffSprite)
        .Field("image", &SoundOnOff::image);
    engine::TypeRegistry::Register<ExitButton>("ExitButton");
    engine::TypeRegistry::Register<LoadSceneButton>("LoadSceneButton").Field("scenePath", &LoadSceneButton::scenePath);
    engine::TypeRegistry::Register<RestartSceneButton>("RestartSceneButton");
    engine::TypeRegistry::Register<HiddenGameObject>("HiddenGameObject").Method("RefreshHiddenState", &HiddenGameObject::RefreshHiddenState);
}

}  // namespace Tollwick
