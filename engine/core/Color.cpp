/*
 * Converts between RGB and hue, saturation and value, with the hue circle cut into six sectors.
 * Both directions number the sectors alike, so without clamping a colour with no negative channel
 * survives the round trip, apart from rounding and alpha.
 */
#include "engine/core/Color.h"

#include <cmath>

namespace engine {

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float mx = rgb.MaxColorComponent();
    const float mn = Mathf::Min(rgb.r, Mathf::Min(rgb.g, rgb.b));
    const float delta = mx - mn;
    v = mx;
    // Greys have no hue, and leaving here also avoids dividing by zero below.
    if (mx <= 0.0f || delta <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    s = delta / mx;
    float sector;
    if (rgb.r == mx) {
        sector = (rgb.g - rgb.b) / delta;
    } else if (rgb.g == mx) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    h = sector / 6.0f;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -1/12, which wraps to 11/12.
    if (h < 0.0f) h += 1.0f;
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out{v, v, v, 1.0f};
    if (s != 0.0f) {
        h -= std::floor(h);  // hue goes round the wheel
        const float h6 = h * 6.0f;
        int sector = static_cast<int>(std::floor(h6));
        const float f = h6 - static_cast<float>(sector);
        // For a tiny negative hue, h - floor(h) can round to exactly 1, which would give sector 6.
        if (sector >= 6) sector = 0;
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: out = {v, t, p, 1.0f}; break;
            case 1: out = {q, v, p, 1.0f}; break;
            case 2: out = {p, v, t, 1.0f}; break;
            case 3: out = {p, q, v, 1.0f}; break;
            case 4: out = {t, p, v, 1.0f}; break;
            default: out = {v, p, q, 1.0f}; break;
        }
    }
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

}  // namespace engine
