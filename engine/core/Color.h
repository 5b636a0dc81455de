/*
 * A small value type for colour arithmetic, usable in constant expressions apart from the HSV
 * conversions. The arithmetic operators work on all four channels, alpha included, and clamp
 * nothing, so results may leave 0..1. The named colours are declared inside the struct but defined
 * after it, because a constexpr object of a type cannot be made while the type is still
 * incomplete.
 */
#pragma once
// A colour as r, g, b, a floats, normally in 0..1 (brighter than 1 allowed).

#include <cstdint>

#include "engine/core/Mathf.h"

namespace engine {

struct Color {
    // A default colour is opaque black, not transparent.
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    // Alpha is subtracted too: the difference of two opaque colours has alpha 0.
    friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    // Channel by channel, as for a tint; multiplying by white changes nothing.
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, Color x) { return x * s; }
    friend constexpr Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    // Exact comparison: colours that differ only by rounding are unequal, and a NaN channel makes
    // a colour unequal to itself.
    friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }

    // A t outside [0, 1] carries on along the line: from 0.2 to 0.6, t = 2 gives 1.0.
    static constexpr Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    // h, s, v in 0..1 (h = 0, s = 0 for greys); v is the largest channel and
    // is not clamped, so bright colours give v > 1. Alpha is ignored.
    static void RGBToHSV(Color rgb, float& h, float& s, float& v);
    // Alpha 1. Hue wraps around; with hdr false every channel is clamped to [0, 1].
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // 0xRRGGBBAA.
    static constexpr Color FromHex(uint32_t rgba) {
        // The alpha byte must be written out. 0xFF8000FF is an opaque orange, but 0xFF8000 reads
        // as r = 0, g = 1, b = 128/255 and a = 0.
        return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
    }

    // Alpha is left out, as RGBToHSV takes this result for v.
    constexpr float MaxColorComponent() const { return Mathf::Max(r, Mathf::Max(g, b)); }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 1, 0, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
// Alpha is 0 as well, so adding this colour to another changes nothing.
inline constexpr Color Color::clear{0, 0, 0, 0};

}  // namespace engine
