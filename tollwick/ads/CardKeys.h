#pragma once
// Keys and game pads on an SDK card (the consent form, an advertisement's
// close control, the reminders' permission question), which covers the game
// and takes every command while it is up: Tab, the arrows, the d-pad and the
// stick move a ring between the card's buttons, Press presses the ringed one
// (the first press only shows the ring, so no choice is made blind), and
// Back presses the button given for it, if any.

#include <cstddef>

#include "engine/core/Rect.h"
#include "tollwick/ads/OverlayPainter.h"

namespace Tollwick::AdmobAdManager {

class CardKeys {
public:
    static constexpr int kNone = -1;
    static constexpr size_t kMostButtons = 4;

    // This frame's commands against the card's buttons (the ring walks them
    // in reading order): the index of the button to press now, or kNone.
    // Takes every command.
    int Step(const engine::Rect* buttons, size_t count, int backButton = kNone);
    // The ring around the focused button, when keys have shown it.
    void PaintRing(OverlayPainter& painter, const engine::Rect* buttons, size_t count) const;
    // A new card: no ring until a key asks.
    void Reset() { focus_ = kNone; }

private:
    int focus_ = kNone;
};

}  // namespace Tollwick::AdmobAdManager
