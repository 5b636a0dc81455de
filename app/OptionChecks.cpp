/*
 * Checks the text of option values and reads it into numbers, taps, keys and rectangles. Most
 * checks return an empty string for a good value and otherwise the message for the player.
 * NumberWithin, WholeNumberWithin and OneOf build such a check around their limits, while ReadTaps
 * and ReadKeys check and read in one pass. The Store overloads convert without any check, so they
 * need text that has already passed one.
 */
#include "app/OptionChecks.h"

#include <cctype>
#include <filesystem>

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Rect.h"
#include "engine/platform/Input.h"

namespace option_checks {
namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The whole text as a finite double.
bool ReadFinite(const std::string& text, double& out) {
    if (text.empty()) return false;
    // strtod sets errno on a range error but never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Reaching the end refuses "1.5x", ERANGE refuses "1e999", and isfinite refuses "inf" and
    // "nan", which strtod itself accepts.
    return end == text.c_str() + text.size() && errno != ERANGE && std::isfinite(out);
}

// The whole text as a whole number, sign allowed.
bool ReadWhole(const std::string& text, long long& out) {
    // The filter keeps out the leading spaces that strtoll would skip. Text such as "5-3" gets
    // through it and fails below, where the reading stops before the end.
    if (text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && errno != ERANGE;
}

// Values as a player types them: at most 40 characters, so a pasted wall of
// digits does not fill the terminal.
std::string Shown(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 37) + "..."; }

// The conversion is run only for its range error: 9223372036854775807 passes and one more does
// not.
bool IsFrameNumber(const std::string& text) {
    errno = 0;
    if (!AllDigits(text)) return false;
    (void)std::strtoll(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// Empty pieces are kept: "10,,20" gives three parts, and an empty list gives one empty part. The
// readers therefore refuse a stray comma instead of skipping it.
std::vector<std::string> SplitCommas(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        parts.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

Check NumberWithin(double lo, double hi, const std::string& unit) {
    // The limits are captured by value because the check outlives this call. Both ends are
    // allowed.
    return [lo, hi, unit](const std::string& text) -> std::string {
        double v = 0;
        if (!ReadFinite(text, v) || v < lo || v > hi)
            return fmt::format("wants a number from {} to {} {}, not '{}'", lo, hi, unit, Shown(text));
        return {};
    };
}

Check WholeNumberWithin(long long lo, long long hi) {
    return [lo, hi](const std::string& text) -> std::string {
        long long v = 0;
        if (!ReadWhole(text, v) || v < lo || v > hi)
            return fmt::format("wants a whole number from {} to {}, not '{}'", lo, hi, Shown(text));
        return {};
    };
}

Check OneOf(std::vector<int> allowed) {
    return [allowed = std::move(allowed)](const std::string& text) -> std::string {
        if (text.empty()) return "must not be empty";
        long long v = 0;
        // The number stays a long long in the comparison, so a huge value cannot wrap round to an
        // allowed int.
        if (ReadWhole(text, v) && std::find(allowed.begin(), allowed.end(), v) != allowed.end()) return {};
        // The doubled braces print as single ones: with 30 and 60 allowed, "45" gives "45 not in
        // {30,60}".
        return fmt::format("{} not in {{{}}}", Shown(text), fmt::join(allowed, ","));
    };
}

std::string FrameNumber(const std::string& text) {
    if (IsFrameNumber(text)) return {};
    return fmt::format("wants a whole number of frames from 0 to 2^63-1, not '{}'", Shown(text));
}

std::string ReadTaps(const std::string& list, std::vector<Tap>& out) {
    const std::vector<std::string> parts = SplitCommas(list);
    for (size_t i = 0; i < parts.size(); ++i) {
        Tap tap;
        const std::string& part = parts[i];
        const size_t at = part.find('@');
        const std::string frame = part.substr(0, at);
        if (!IsFrameNumber(frame))
            return fmt::format(
                "wants frame numbers from 0 to 2^63-1 (FRAME or FRAME@X,Y) joined by commas; '{}' in "
                "'{}' is not one",
                Shown(frame), Shown(list));
        tap.frame = std::strtoll(frame.c_str(), nullptr, 10);
        if (at != std::string::npos) {
            const std::string x = part.substr(at + 1);
            // Moving i on keeps Y from being read as the next frame number. A missing Y becomes
            // empty, which ReadFinite refuses.
            const std::string y = i + 1 < parts.size() ? parts[++i] : std::string();
            if (!ReadFinite(x, tap.x) || !ReadFinite(y, tap.y) || tap.x < 0 || tap.y < 0 || tap.x > 16384 ||
                tap.y > 16384)
                return fmt::format(
                    "wants FRAME@X,Y with X and Y in pixels from the top-left corner (0 to 16384), or "
                    "fractions of the screen when both are at most 1; '{}@{},{}' is not that",
                    Shown(frame), Shown(x), Shown(y));
            tap.positioned = true;
        }
        out.push_back(tap);
    }
    return {};
}

namespace {

struct KeyName {
    const char* name;
    engine::InputCommand command;
};
// The message in ReadKeys spells these names out by hand, so a key added here has to be added
// there too.
constexpr KeyName kKeyNames[] = {
    {"press", engine::InputCommand::Press},       {"back", engine::InputCommand::Back},
    {"pause", engine::InputCommand::Pause},       {"up", engine::InputCommand::Up},
    {"down", engine::InputCommand::Down},         {"left", engine::InputCommand::Left},
    {"right", engine::InputCommand::Right},       {"next", engine::InputCommand::Next},
    {"previous", engine::InputCommand::Previous},
};

}  // namespace

std::string ReadKeys(const std::string& list, std::vector<Key>& out) {
    for (const std::string& part : SplitCommas(list)) {
        const size_t colon = part.find(':');
        const std::string frame = part.substr(0, colon);
        // Without a colon the name is empty and matches no key, so a bare frame number is refused.
        const std::string name = colon == std::string::npos ? std::string() : part.substr(colon + 1);
        const KeyName* known = nullptr;
        for (const KeyName& k : kKeyNames) {
            if (name == k.name) known = &k;
        }
        if (!IsFrameNumber(frame) || !known)
            return fmt::format(
                "wants FRAME:KEY joined by commas, KEY one of press, back, pause, up, down, left, right, next or "
                "previous; '{}' in '{}' is not that",
                Shown(part), Shown(list));
        out.push_back({std::strtoll(frame.c_str(), nullptr, 10), known->command});
    }
    return {};
}

// Seeds use the full unsigned range, twice that of frame numbers. The digits test has to come
// first, since strtoull takes a minus sign and wraps the value.
std::string Seed(const std::string& text) {
    errno = 0;
    if (AllDigits(text)) {
        (void)std::strtoull(text.c_str(), nullptr, 10);
        if (errno != ERANGE) return {};
    }
    return fmt::format("wants a whole number from 0 to 2^64-1, not '{}'", Shown(text));
}

std::string NotEmpty(const std::string& text) { return text.empty() ? "must not be empty" : ""; }

std::string PngFile(const std::string& text) {
    if (text.empty()) return "must not be empty";
    // Only the last extension counts, in any case: "shot.PNG" passes and "shot.png.txt" does not.
    // A file named just ".png" has no extension and is refused.
    std::string ext = std::filesystem::path(text).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The picture is always a PNG: any other name would lie about it.
    if (ext != ".png") return fmt::format("writes a PNG, so its file name ends in .png, not '{}'", Shown(text));
    return {};
}

void Store(const std::string& text, std::string& out) { out = text; }
void Store(const std::string& text, long long& out) { out = std::strtoll(text.c_str(), nullptr, 10); }
void Store(const std::string& text, unsigned long long& out) { out = std::strtoull(text.c_str(), nullptr, 10); }
// The narrowing to int checks nothing, so the limits tested beforehand must fit an int.
void Store(const std::string& text, int& out) { out = int(std::strtol(text.c_str(), nullptr, 10)); }
void Store(const std::string& text, double& out) { out = std::strtod(text.c_str(), nullptr); }

bool ParseWindow(const std::string& text, int& width, int& height) {
    char tail = 0;
    // The last field catches anything after the height: "1280x720p" fills three fields and is
    // refused. Width and height may have been written even when the answer is false.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2) return false;
    return width >= 64 && height >= 64 && width <= 16384 && height <= 16384;
}

std::string ParseSafeArea(const std::string& text, int width, int height, engine::Rect& out) {
    double v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        const bool last = i == 3;
        // A comma must follow each of the first three numbers and none the fourth, so three or
        // five numbers are refused. For the last one the length computed from npos runs past the
        // end, and substr takes the rest.
        if (last != (comma == std::string::npos) || !ReadFinite(text.substr(start, comma - start), v[i]))
            return fmt::format("--safe-area wants x,y,w,h: four finite numbers of pixels, not '{}'", Shown(text));
        start = comma + 1;
    }
    if (v[2] <= 0 || v[3] <= 0) return fmt::format("--safe-area wants a positive size, not '{}'", Shown(text));
    // An area may touch the window's edges: 0,0,1280,720 fits a 1280x720 window. The test is made
    // on the doubles, before they are narrowed to float, and out stays untouched on a refusal.
    if (v[0] < 0 || v[1] < 0 || v[0] + v[2] > width || v[1] + v[3] > height)
        return fmt::format("--safe-area {} lies outside the {}x{} window", Shown(text), width, height);
    out = engine::Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    return {};
}

}  // namespace option_checks
