#pragma once
#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace engine {

// Screen size and safe area in pixels (origin bottom-left).
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    // The part of the screen free of notches and rounded corners; the full
    // screen unless the platform (or --safe-area) says otherwise.
    static Rect SafeArea() { return hasSafeArea_ ? safeArea_ : Rect(0, 0, float(width_), float(height_)); }

    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    static void SetSafeArea(Rect r) {
        safeArea_ = r;
        hasSafeArea_ = true;
    }
    static void ClearSafeArea() { hasSafeArea_ = false; }

    // What the screen's edges show this frame: the colour the scene is
    // cleared to, under every fill that covers the whole screen (a dimmer, a
    // card's backdrop). The page paints the bands beside its game column
    // with it, so a dimmer dims them too. Drawn from back to front.
    static Color EdgeColor() { return edge_; }
    static void ClearEdge(Color c) { edge_ = {c.r, c.g, c.b, 1}; }
    static void CoverEdge(Rect r, Color fill) {
        if (fill.a <= 0 || r.x > 0.5f || r.y > 0.5f || r.XMax() < float(width_) - 0.5f ||
            r.YMax() < float(height_) - 0.5f)
            return;
        const float a = fill.a < 1 ? fill.a : 1;
        edge_ = {edge_.r + (fill.r - edge_.r) * a, edge_.g + (fill.g - edge_.g) * a, edge_.b + (fill.b - edge_.b) * a,
                 1};
    }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline Rect safeArea_;
    static inline bool hasSafeArea_ = false;
    static inline Color edge_ = Color::black;
};

}  // namespace engine
