#pragma once
// What makes a command-line value acceptable, beyond its type: a frame time
// the run can live with, frame numbers that exist, a safe area inside the
// window. Each check gives a short message for the player, or nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace engine {
struct Rect;
enum class InputCommand : uint8_t;
}  // namespace engine

namespace option_checks {

using Check = std::function<std::string(const std::string& text)>;

// A finite decimal number from lo to hi.
Check NumberWithin(double lo, double hi, const std::string& unit);
// A whole number from lo to hi.
Check WholeNumberWithin(long long lo, long long hi);
// One of these whole numbers ("3 not in {0,2,4,8}").
Check OneOf(std::vector<int> allowed);
// A whole number from 0 to the largest a 64-bit signed counter holds.
std::string FrameNumber(const std::string& text);
// A whole number from 0 to 2^64-1, written out.
std::string Seed(const std::string& text);
std::string NotEmpty(const std::string& text);
// A file name ending in .png (any case).
std::string PngFile(const std::string& text);

// A press of --tap-at: at the screen's centre, or at a point given in
// pixels from the top-left corner (as in a screenshot), or as fractions of
// the screen when both are at most 1.
struct Tap {
    long long frame = 0;
    bool positioned = false;
    double x = 0, y = 0;
};
// Appends taps joined by commas, FRAME or FRAME@X,Y, none left out ("1,,2"
// is refused); the message says what is wrong, or is empty.
std::string ReadTaps(const std::string& list, std::vector<Tap>& out);
// A key of --key-at: what the keys and pads give the game (Space, Enter
// and A are press; Esc, Back and B are back; Tab is next; ...) at a frame.
struct Key {
    long long frame = 0;
    engine::InputCommand command{};
};
// Appends keys joined by commas, FRAME:NAME with NAME one of press, back,
// pause, up, down, left, right, next, previous; the message says what is
// wrong, or is empty.
std::string ReadKeys(const std::string& list, std::vector<Key>& out);

// The text a check accepted, as the option's type.
void Store(const std::string& text, std::string& out);
void Store(const std::string& text, long long& out);
void Store(const std::string& text, unsigned long long& out);
void Store(const std::string& text, int& out);
void Store(const std::string& text, double& out);

// Checks a value, then stores it in target.
template <class T>
cli::Take Into(T& target, Check check) {
    return [&target, check = std::move(check)](const std::string& text) {
        std::string why = check(text);
        if (why.empty()) Store(text, target);
        return why;
    };
}

// "WxH", each from 64 to 16384.
bool ParseWindow(const std::string& text, int& width, int& height);
// "x,y,w,h" inside a window of the given size; the message says what is wrong.
std::string ParseSafeArea(const std::string& text, int width, int height, engine::Rect& out);

}  // namespace option_checks
