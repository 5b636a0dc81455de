#pragma once
// A button face of three images: the coloured face, a shadow under it in a
// darker shade of the face colour, and an outline that can reach beyond the
// button. All three share one corner setting (the images' pixels-per-unit
// multiplier). Every setter applies its change to the images at once; the
// scene stores the result, so nothing is applied when the button is created.

#include "engine/core/Color.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tollwick/runtime/HiddenAttribute.h"

namespace Tollwick::UI {

class RoundedButton : public engine::Component {
public:
    engine::Color GetColor() const { return color; }
    void SetColor(engine::Color value);
    float CornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float value);
    bool ShadowEnabled() const { return shadowEnabled; }
    void SetShadowEnabled(bool value);
    float ShadowDistance() const { return shadowDistance; }
    void SetShadowDistance(float value);
    float ShadowDarkness() const { return shadowDarkness; }
    void SetShadowDarkness(float value);
    bool OutlineEnabled() const { return outlineEnabled; }
    void SetOutlineEnabled(bool value);
    float OutlineDistance() const { return outlineDistance; }
    void SetOutlineDistance(float value);
    engine::Color OutlineColor() const { return outlineColor; }
    void SetOutlineColor(engine::Color value);

    // The face colour's hue and saturation at its brightness times
    // shadowDarkness, fully opaque.
    engine::Color ShadowColor() const;

    static void Register();

private:
    void PlaceFace();

    [[no_unique_address]] HiddenAttribute hidden_foregroundImage;
    engine::Ref<engine::Image> foregroundImage;
    [[no_unique_address]] HiddenAttribute hidden_backgroundImage;
    engine::Ref<engine::Image> backgroundImage;
    [[no_unique_address]] HiddenAttribute hidden_outlineImage;
    engine::Ref<engine::Image> outlineImage;
    [[no_unique_address]] HiddenAttribute hidden_foregroundRect;
    engine::Ref<engine::RectTransform> foregroundRect;
    [[no_unique_address]] HiddenAttribute hidden_outlineRect;
    engine::Ref<engine::RectTransform> outlineRect;

    // Settings
    engine::Color color{0, 0, 0, 0};
    float cornerRadius = 0;
    // Shadow
    bool shadowEnabled = false;
    float shadowDistance = 0;

public:
    float shadowDarkness = 0;  // 0 black .. 1 as bright as the face; tools keep it in 0..1

private:
    // Outline
    bool outlineEnabled = false;
    float outlineDistance = 0;
    engine::Color outlineColor{0, 0, 0, 0};
};

}  // namespace Tollwick::UI
