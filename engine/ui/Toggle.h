#pragma once
// An on/off control. A click flips it; every change of state raises
// onValueChanged with the new state, and shows its check graphic only while
// on. Setting the state it already has raises nothing.

#include "engine/data/UIEvent.h"
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

class Toggle final : public Selectable {
public:
    UIEvent1<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* CheckGraphic() const;
    void SetCheckGraphic(Graphic* g);

    void OnEnabled() override;

    static void Register();

protected:
    void OnClick() override { SetIsOn(!isOn_); }

private:
    void ShowCheck();

    bool isOn_ = true;
    Ref<Graphic> graphic_;
};

}  // namespace engine
