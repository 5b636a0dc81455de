#pragma once
// Colour helpers. The hue, saturation and value changes go through HSV and
// back with high dynamic range allowed, so a value above 1 gives channels
// above 1; the colour that comes back always has alpha 1.

#include "engine/core/Color.h"

class ColorExtensions {
public:
    static engine::Color SetSaturation(engine::Color color, float newSaturation);
    // deSaturationPercent is a factor: 0.5 halves the saturation.
    static engine::Color DeSaturate(engine::Color color, float deSaturationPercent);
    static float GetValue(engine::Color color);
    static engine::Color SetValue(engine::Color color, float newValue);
    static engine::Color SetAlpha(engine::Color color, float alpha);
    // All four channels, alpha included, times intensity squared.
    static engine::Color SetItensity(engine::Color color, float intensity);
};
