/*
 * Lets commands from keys or a pad work the buttons of a card that covers the game. Step moves the
 * focus and reports a press, and PaintRing draws the focus. focus_ is a position in reading order,
 * while Step's result and backButton are indices into the caller's array, so both methods need the
 * same buttons for ring and press to agree.
 */
#include "tollwick/ads/CardKeys.h"

#include <algorithm>

#include "engine/platform/Input.h"

namespace Tollwick::AdmobAdManager {

using engine::Input;
using engine::InputCommand;

namespace {

// The buttons' indices in reading order: rows from the top, left to right.
size_t ReadingOrder(const engine::Rect* buttons, size_t count, int* order) {
    // Buttons beyond kMostButtons are left out, because the callers' order arrays have just that
    // many entries.
    const size_t n = count < CardKeys::kMostButtons ? count : CardKeys::kMostButtons;
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    std::sort(order, order + n, [buttons](int a, int b) {
        const engine::Rect &ra = buttons[a], &rb = buttons[b];
        // y grows upwards here: a button whose top is 40 comes after one whose bottom is 50.
        // Buttons that overlap in height count as one row.
        if (ra.YMax() <= rb.y) return false;  // a lies below b
        if (rb.YMax() <= ra.y) return true;
        return ra.x < rb.x;
    });
    return n;
}

}  // namespace

int CardKeys::Step(const engine::Rect* buttons, size_t count, int backButton) {
    int order[kMostButtons];
    const int n = static_cast<int>(ReadingOrder(buttons, count, order));
    if (focus_ >= n) focus_ = kNone;  // the card changed under the ring
    int press = kNone;
    if (n > 0) {
        // The first move lands on the first button whatever its direction. Later ones wrap: with
        // three buttons, -1 from 0 gives 2.
        auto move = [&](int step) { focus_ = focus_ == kNone ? 0 : ((focus_ + step) % n + n) % n; };
        for (InputCommand c : {InputCommand::Up, InputCommand::Left, InputCommand::Previous}) {
            if (Input::RawCommanded(c)) move(-1);
        }
        for (InputCommand c : {InputCommand::Down, InputCommand::Right, InputCommand::Next}) {
            if (Input::RawCommanded(c)) move(1);
        }
        if (Input::RawCommanded(InputCommand::Press)) {
            // With no focus yet, a press only brings up the ring, so nothing is chosen unseen.
            if (focus_ == kNone) {
                focus_ = 0;
            } else {
                press = order[focus_];
            }
        }
        // Handled last, so Back wins over a press in the same step.
        if (Input::RawCommanded(InputCommand::Back) && backButton >= 0 && backButton < n) press = backButton;
    }
    // The card covers the game: nothing it did not use goes through either.
    for (int c = 0; c <= static_cast<int>(InputCommand::Pause); ++c) Input::Take(static_cast<InputCommand>(c));
    return press;
}

void CardKeys::PaintRing(OverlayPainter& painter, const engine::Rect* buttons, size_t count) const {
    int order[kMostButtons];
    const size_t n = ReadingOrder(buttons, count, order);
    // Checked again because this card may hold fewer buttons than the one Step saw.
    if (focus_ >= 0 && static_cast<size_t>(focus_) < n) painter.FocusRing(buttons[order[focus_]]);
}

}  // namespace Tollwick::AdmobAdManager
