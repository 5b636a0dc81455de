#pragma once
// Something a canvas draws: an image or a text label. It owns a colour and
// whether the pointer can hit it; buttons and toggles tint it on top of that
// colour, without changing it.

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/UITexture.h"

namespace engine {

class Canvas;
class RectTransform;
class UIMesh;

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    virtual void SetColor(Color c) { color_ = c; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // A button's state colour, multiplied in when drawn. Not saved.
    Color Tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    // A toggle's check mark fades in and out through this alpha. Not saved.
    float FadeAlpha() const { return fadeAlpha_; }
    void SetFadeAlpha(float a) { fadeAlpha_ = a; }
    // What multiplies the mesh's vertex colours when drawn.
    Color DrawMultiplier() const { return {tint_.r, tint_.g, tint_.b, tint_.a * fadeAlpha_}; }

    // Appends this element's triangles in its rectangle's space.
    virtual void BuildMesh(UIMesh& out) = 0;
    virtual UITexture Texture() const { return {}; }

    RectTransform& GetRectTransform() const;
    // The root canvas that draws this element, if any.
    Canvas* GetCanvas() const;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();

private:
    Color color_ = Color::white;
    bool raycastTarget_ = true;
    Color tint_ = Color::white;
    float fadeAlpha_ = 1;
};

}  // namespace engine
