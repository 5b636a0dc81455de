/*
 * Keeps an on/off state and mirrors it in the alpha of a check graphic. Clicks arrive through
 * Selectable's OnClick and go through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowCheck();
    // Raised last, so listeners find the new state and check already in place.
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheck();
}

Graphic* Toggle::CheckGraphic() const { return graphic_.Get(); }

void Toggle::SetCheckGraphic(Graphic* g) {
    graphic_ = g;
    ShowCheck();
}

void Toggle::ShowCheck() {
    // Only the alpha changes; the graphic stays enabled.
    if (Graphic* g = graphic_.Get()) g->SetFadeAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnEnabled() {
    Selectable::OnEnabled();
    // isOn_ is registered as a plain field, so a value stored that way shows here.
    ShowCheck();
}

void Toggle::Register() {
    TypeRegistry::Register<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic_)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
