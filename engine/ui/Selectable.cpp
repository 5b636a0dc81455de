/*
 * Turns pointer reports and property changes into a state and shows that state as a tint on the
 * target graphic. The pointer methods and setters change the flags and then call ApplyState, which
 * derives the colour anew from CurrentState, so no separate record of the shown state has to be
 * kept in step. Clicks reach derived classes through OnClick, and only while the control is
 * interactable, active and enabled.
 */
#include "engine/ui/Selectable.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <>
struct EnumNames<Selectable::Transition> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Selectable::Transition> values[] = {
        {"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}};
};

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // A press under way is dropped, so turning the control on again doesn't show it as pressed.
    if (!on) pressed_ = false;
    ApplyState();
}

Graphic* Selectable::TargetGraphic() const { return targetGraphic_.Get(); }

void Selectable::SetTargetGraphic(Graphic* g) {
    // The graphic being let go would otherwise keep the last state's tint.
    if (Graphic* old = targetGraphic_.Get(); old && old != g) old->SetTint(Color::white);
    targetGraphic_ = g;
    ApplyState();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    ApplyState();
}

void Selectable::SetTransition(Transition t) {
    transition_ = t;
    if (t == Transition::None) {
        // ApplyState leaves the graphic alone without ColorTint, so the old tint has to be cleared
        // here.
        if (Graphic* g = targetGraphic_.Get()) g->SetTint(Color::white);
    }
    ApplyState();
}

bool Selectable::IsInteractableNow() const { return interactable_ && IsActiveAndEnabled(); }

Selectable::State Selectable::CurrentState() const {
    if (!interactable_) return State::Disabled;
    // Both flags count: dragging off a held control shows Normal, and dragging back shows Pressed
    // again, because pressed_ lasts until the pointer comes up.
    if (pressed_ && inside_) return State::Pressed;
    return State::Normal;
}

void Selectable::ApplyState() {
    // Without a target graphic, the control tints its own (which may have
    // been added after it).
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
    Graphic* g = targetGraphic_.Get();
    if (!g || transition_ != Transition::ColorTint) return;
    Color c = colors_.normalColor;
    switch (CurrentState()) {
        case State::Pressed: c = colors_.pressedColor; break;
        case State::Disabled: c = colors_.disabledColor; break;
        case State::Normal: break;
    }
    g->SetTint(c * colors_.colorMultiplier);
}

void Selectable::PointerDown() {
    if (!IsInteractableNow()) return;
    pressed_ = true;
    inside_ = true;
    ApplyState();
}

void Selectable::PointerInside(bool inside) {
    if (inside_ == inside) return;
    inside_ = inside;
    ApplyState();
}

// Not tied to being interactable, so a release ends the press even if the control was switched off
// meanwhile.
void Selectable::PointerUp() {
    pressed_ = false;
    ApplyState();
}

void Selectable::PointerClick() {
    if (IsInteractableNow()) OnClick();
}

void Selectable::OnEnabled() { ApplyState(); }

// The release may come while the control is disabled, so the press is forgotten here and can't
// reappear when it is enabled.
void Selectable::OnDisabled() {
    pressed_ = false;
    inside_ = false;
    if (Graphic* g = targetGraphic_.Get(); g && transition_ == Transition::ColorTint) g->SetTint(colors_.normalColor);
}

void Selectable::Register() {
    TypeRegistry::Register<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
    // Fields bind to the members and not to the setters, so writing one doesn't itself run
    // ApplyState.
    TypeRegistry::Register<Selectable>("Selectable")
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Field("colors", &Selectable::colors_)
        .Field("transition", &Selectable::transition_)
        .Field("interactable", &Selectable::interactable_)
        .Field("answersBack", &Selectable::answersBack_)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace engine
