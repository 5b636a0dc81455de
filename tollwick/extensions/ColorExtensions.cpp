/*
 * Derives a changed colour from a given one, which is passed by value and so stays as it was. The
 * saturation and value functions split it into h, s and v, swap or scale one part and rebuild; the
 * alpha and intensity functions work on the channels directly.
 */
#include "tollwick/extensions/ColorExtensions.h"

using engine::Color;

Color ColorExtensions::SetSaturation(Color color, float newSaturation) {
    float h, s, v;
    Color::RGBToHSV(color, h, s, v);
    return Color::HSVToRGB(h, newSaturation, v, true);
}

Color ColorExtensions::DeSaturate(Color color, float deSaturationPercent) {
    float h, s, v;
    Color::RGBToHSV(color, h, s, v);
    return Color::HSVToRGB(h, s * deSaturationPercent, v, true);
}

float ColorExtensions::GetValue(Color color) {
    float h, s, v;
    Color::RGBToHSV(color, h, s, v);
    return v;
}

Color ColorExtensions::SetValue(Color color, float newValue) {
    float h, s, v;
    Color::RGBToHSV(color, h, s, v);
    return Color::HSVToRGB(h, s, newValue, true);
}

Color ColorExtensions::SetAlpha(Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

Color ColorExtensions::SetItensity(Color color, float intensity) {
    // Squaring makes 2 brighten fourfold and 0.5 dim to a quarter; the sign of the intensity has
    // no effect.
    const float factor = intensity * intensity;
    return color * factor;
}
