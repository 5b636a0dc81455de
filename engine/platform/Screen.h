#pragma once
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

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline Rect safeArea_;
    static inline bool hasSafeArea_ = false;
};

}  // namespace engine
