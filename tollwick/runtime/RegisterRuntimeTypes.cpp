/*
 * Ties the package's component classes to the names that data uses for them, and their settable
 * members to field and method names. The names are string literals, so renaming a class or member
 * in C++ leaves them as they were, and changing a string breaks data that still uses the old one.
 * RegisterRuntimeTypes has to run before such data is read.
 */
#include "tollwick/runtime/RegisterRuntimeTypes.h"

#include "tollwick/runtime/ClosePanelButton.h"
#include "tollwick/runtime/DelayedEvent.h"
#include "tollwick/runtime/ExitButton.h"
#include "tollwick/runtime/FillOutsideSafeArea.h"
#include "tollwick/runtime/FitCanvasToScreen.h"
#include "tollwick/runtime/FitToScreen.h"
#include "tollwick/runtime/HiddenGameObject.h"
#include "tollwick/runtime/LoadSceneButton.h"
#include "tollwick/runtime/OpenPanelButton.h"
#include "tollwick/runtime/RestartSceneButton.h"
#include "tollwick/runtime/SafeArea.h"
#include "tollwick/runtime/SoundOnOff.h"
#include "tollwick/runtime/SoundSwitch.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/runtime/VibrationSwitch.h"

namespace engine {

// Must stand before the registration of fillPosition below: C++ wants a specialization declared
// ahead of the first use that would instantiate the template.
template <>
struct EnumNames<Tollwick::FillOutsideSafeArea::FillPosition> {
    static constexpr bool named = true;
    // A new FillPosition value needs its own pair here to have a name.
    static constexpr std::pair<const char*, Tollwick::FillOutsideSafeArea::FillPosition> values[] = {
        {"Top", Tollwick::FillOutsideSafeArea::FillPosition::Top},
        {"Bottom", Tollwick::FillOutsideSafeArea::FillPosition::Bottom}};
};

}  // namespace engine

namespace Tollwick {

void RegisterRuntimeTypes() {
    // The button member is left out because OnStart looks it up on the same object and would
    // overwrite a loaded value.
    engine::TypeRegistry::Register<SoundOnOff>("SoundOnOff")
        .Field("soundOnSprite", &SoundOnOff::soundOnSprite)
        .Field("soundOffSprite", &SoundOnOff::soundOffSprite)
        .Field("image", &SoundOnOff::image);
    // No fields: OnStart finds the toggle itself and sets it from the stored choice, not from the
    // scene.
    engine::TypeRegistry::Register<SoundSwitch>("SoundSwitch");
    engine::TypeRegistry::Register<VibrationSwitch>("VibrationSwitch");
    engine::TypeRegistry::Register<ExitButton>("ExitButton");
    engine::TypeRegistry::Register<LoadSceneButton>("LoadSceneButton").Field("scenePath", &LoadSceneButton::scenePath);
    engine::TypeRegistry::Register<RestartSceneButton>("RestartSceneButton");
    engine::TypeRegistry::Register<HiddenGameObject>("HiddenGameObject")
        .Method("RefreshHiddenState", &HiddenGameObject::RefreshHiddenState);
    engine::TypeRegistry::Register<URLOpener>("URLOpener").Field("url", &URLOpener::url);
    // Open is also what a press calls, so a call by name keeps to the same rule of one open panel.
    engine::TypeRegistry::Register<OpenPanelButton>("OpenPanelButton")
        .Field("panel", &OpenPanelButton::panel)
        .Method("Open", &OpenPanelButton::Open);
    engine::TypeRegistry::Register<ClosePanelButton>("ClosePanelButton").Field("panel", &ClosePanelButton::panel);
    engine::TypeRegistry::Register<DelayedEvent>("DelayedEvent")
        .Field("seconds", &DelayedEvent::seconds)
        .Field("onElapsed", &DelayedEvent::onElapsed);
    engine::TypeRegistry::Register<SafeArea>("SafeArea");
    engine::TypeRegistry::Register<FitCanvasToScreen>("FitCanvasToScreen");
    engine::TypeRegistry::Register<FitToScreen>("FitToScreen")
        .Field("rectToFit", &FitToScreen::rectToFit)
        .Field("keepAspectRatio", &FitToScreen::keepAspectRatio);
    // The private members stay unregistered, so scene data can't set them.
    engine::TypeRegistry::Register<FillOutsideSafeArea>("FillOutsideSafeArea")
        .Field("safeArea", &FillOutsideSafeArea::safeArea)
        .Field("fillPosition", &FillOutsideSafeArea::fillPosition);
}

}  // namespace Tollwick
