#pragma once
// What makes a command-line value acceptable, beyond its type: a frame time
// the run can live with, frame numbers that exist, a safe area inside the
// window. Each check gives a short message for the player, or nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class Validator;
}

namespace engine {
struct Rect;
enum class InputCommand : uint8_t;
}  // namespace engine

namespace option_checks {

// A finite decimal number from lo to hi.
CLI::Validator NumberWithin(double lo, double hi, const std::string& unit);
// A whole number from 0 to the largest a 64-bit signed counter holds.
CLI::Validator FrameNumber();
// A press of --tap-at: at the screen's centre, or at a point given in
// pixels from the top-left corner (as in a screenshot), or as fractions of
// the screen when both are at most 1.
struct Tap {
    long long frame = 0;
    bool positioned = false;
    double x = 0, y = 0;
};

// Taps joined by commas, FRAME or FRAME@X,Y, none left out ("1,,2" is refused).
CLI::Validator TapList();
// Appends the taps of a list TapList accepted.
void AppendTaps(const std::string& list, std::vector<Tap>& out);
// A key of --key-at: what the keys and pads give the game (Space, Enter
// and A are press; Esc, Back and B are back; Tab is next; ...) at a frame.
struct Key {
    long long frame = 0;
    engine::InputCommand command{};
};
// Keys joined by commas, FRAME:NAME with NAME one of press, back, pause,
// up, down, left, right, next, previous.
CLI::Validator KeyList();
void AppendKeys(const std::string& list, std::vector<Key>& out);
// A whole number from 0 to 2^64-1, written out.
CLI::Validator Seed();
CLI::Validator NotEmpty();
// A file name ending in .png (any case).
CLI::Validator PngFile();

// "WxH", each from 64 to 16384.
bool ParseWindow(const std::string& text, int& width, int& height);
// "x,y,w,h" inside a window of the given size; the message says what is wrong.
std::string ParseSafeArea(const std::string& text, int width, int height, engine::Rect& out);

}  // namespace option_checks
