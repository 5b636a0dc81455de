#pragma once
// What the pointer can press: buttons and toggles. The UI system reports the
// pointer going down on it, moving in and out while held, and coming up; a
// release over the same control that was pressed is a click. While pressed
// (and the pointer is over it) its target graphic shows the pressed tint.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/ColorBlock.h"

namespace engine {

class Graphic;

class Selectable : public Component {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Pressed, Disabled };

    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool on);
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition t);

    // Active, enabled and interactable: a click would do something.
    bool IsInteractableNow() const;
    // The Back key (Esc, a phone's back, a pad's B) presses this control
    // while it is on top: a panel's close button, a screen's way back.
    bool AnswersBack() const { return answersBack_; }
    void SetAnswersBack(bool on) { answersBack_ = on; }
    State CurrentState() const;

    // From the UI system.
    void PointerDown();
    void PointerInside(bool inside);
    void PointerUp();
    void PointerClick();

    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();

protected:
    virtual void OnClick() {}
    void ApplyState();

private:
    Ref<Graphic> targetGraphic_;
    ColorBlock colors_;
    Transition transition_ = Transition::ColorTint;
    bool interactable_ = true;
    bool answersBack_ = false;
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace engine
