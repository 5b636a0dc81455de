/*
 * Keeps a button's look as plain values and pushes each change to the images and rectangles it
 * concerns. A setter stores its value first and then updates the parts that are assigned, so the
 * value is kept even when a part is missing. Some settings reach further than one part: the face
 * colour also recolours the shadow through ShadowColor, and the shadow's switch and distance both
 * go through PlaceFace, which moves the face's lower edge.
 */
#include "tollwick/ui/RoundedButton.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "tollwick/extensions/ColorExtensions.h"

namespace Tollwick::UI {

// A face of brightness 0.8 with a shadowDarkness of 0.5 gives a shadow of brightness 0.4.
engine::Color RoundedButton::ShadowColor() const {
    // SetValue gives alpha 1: the shadow stays solid under a see-through face.
    return ColorExtensions::SetValue(color, ColorExtensions::GetValue(color) * shadowDarkness);
}

void RoundedButton::SetColor(engine::Color value) {
    color = value;
    if (foregroundImage) foregroundImage->SetColor(color);
    // ShadowColor reads the color member, so the new value has to be stored before this call.
    if (backgroundImage) backgroundImage->SetColor(ShadowColor());
}

void RoundedButton::SetCornerRadius(float value) {
    cornerRadius = value;
    for (const auto& image : {foregroundImage, backgroundImage, outlineImage}) {
        if (image) image->SetPixelsPerUnitMultiplier(cornerRadius);
    }
}

void RoundedButton::SetShadowEnabled(bool value) {
    shadowEnabled = value;
    if (backgroundImage) backgroundImage->Owner().SetActive(shadowEnabled);
    // The face has to move along with the switch: hiding the shadow alone would leave the face
    // raised above an empty strip.
    PlaceFace();
}

// While the shadow is off the distance is only remembered: PlaceFace keeps the face at the bottom
// and uses the new value once the shadow is enabled.
void RoundedButton::SetShadowDistance(float value) {
    shadowDistance = value;
    PlaceFace();
}

void RoundedButton::SetShadowDarkness(float value) {
    shadowDarkness = value;
    if (backgroundImage) backgroundImage->SetColor(ShadowColor());
}

void RoundedButton::SetOutlineEnabled(bool value) {
    outlineEnabled = value;
    if (outlineImage) outlineImage->Owner().SetActive(outlineEnabled);
}

void RoundedButton::SetOutlineDistance(float value) {
    outlineDistance = value;
    if (!outlineRect) return;
    // The two corners move in opposite directions: a distance of 4 gives (-4, -4) and (4, 4),
    // which pushes each side out by 4. A negative distance pulls the sides in.
    outlineRect->SetOffsetMin({-outlineDistance, -outlineDistance});
    outlineRect->SetOffsetMax({outlineDistance, outlineDistance});
}

void RoundedButton::SetOutlineColor(engine::Color value) {
    outlineColor = value;
    if (outlineImage) outlineImage->SetColor(outlineColor);
}

void RoundedButton::PlaceFace() {
    if (!foregroundRect) return;
    // The face's bottom edge rises by the shadow's distance; without a
    // shadow it rests on the bottom, sideways offset cleared too.
    if (shadowEnabled) {
        // The x offset is read back and written unchanged, because both parts are set together and
        // only the bottom edge should move.
        foregroundRect->SetOffsetMin({foregroundRect->OffsetMin().x, shadowDistance});
    } else {
        foregroundRect->SetOffsetMin({0, 0});
    }
}

void RoundedButton::Register() {
    // Plain fields: a scene stores the look the setters left, and loading
    // it must not apply anything again.
    engine::TypeRegistry::Register<RoundedButton>("RoundedButton")
        .Field("foregroundImage", &RoundedButton::foregroundImage)
        .Field("backgroundImage", &RoundedButton::backgroundImage)
        .Field("outlineImage", &RoundedButton::outlineImage)
        .Field("foregroundRect", &RoundedButton::foregroundRect)
        .Field("outlineRect", &RoundedButton::outlineRect)
        .Field("color", &RoundedButton::color)
        .Field("cornerRadius", &RoundedButton::cornerRadius)
        .Field("shadowEnabled", &RoundedButton::shadowEnabled)
        .Field("shadowDistance", &RoundedButton::shadowDistance)
        .Field("shadowDarkness", &RoundedButton::shadowDarkness)
        .Field("outlineEnabled", &RoundedButton::outlineEnabled)
        .Field("outlineDistance", &RoundedButton::outlineDistance)
        .Field("outlineColor", &RoundedButton::outlineColor)
        .Method("SetColor", &RoundedButton::SetColor)
        .Method("SetShadowEnabled", &RoundedButton::SetShadowEnabled)
        .Method("SetOutlineEnabled", &RoundedButton::SetOutlineEnabled);
}

}  // namespace Tollwick::UI
