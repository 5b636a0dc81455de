/*
 * Converts a recorded run between the Replay struct and its JSON text. Parse checks the size, the
 * JSON, the magic word and the format, then reads each key through Reader, whose failures become a
 * ReplayError naming the key. ToText writes the same keys, and Read and Write add the file around
 * them. The recorded streams pass through as plain strings; their contents are not looked at here.
 */
#include "engine/replay/Replay.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/ReadFile.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kMagic = "octaroll";

// Gives typed access to the keys of the root object: a missing key or a wrong type ends in Fail,
// so a getter that returns has a checked value. It holds references, so the JSON and the source
// name must outlive it.
class Reader {
public:
    Reader(const Json& root, const std::string& source) : root_(root), source_(source) {}

    [[noreturn]] void Fail(std::string_view key, std::string_view expected) const {
        throw ReplayError(fmt::format("{}: at /{}: expected {}", source_, key, expected));
    }
    const Json& Get(const char* key) const {
        auto it = root_.find(key);
        if (it == root_.end()) Fail(key, "a value; the replay is incomplete");
        return *it;
    }
    std::string String(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_string()) Fail(key, "a string");
        return v.get<std::string>();
    }
    bool Bool(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_boolean()) Fail(key, "true or false");
        return v.get<bool>();
    }
    // A value too large for long long turns negative in the conversion and is refused by the first
    // comparison: 18446744073709551615 reads as -1.
    long long Count(const char* key, long long max) const {
        const Json& v = Get(key);
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > max)
            Fail(key, fmt::format("a whole number from 0 to {}", max));
        return v.get<long long>();
    }
    // Apart from Count because a seed may use all 64 bits, and its upper half does not fit a long
    // long.
    uint64_t Unsigned(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
            Fail(key, "a whole number of at least 0");
        return v.get<uint64_t>();
    }
    // Takes exactly eight lowercase digits, the form ToText writes, and shifts them in from the
    // left: "0000001f" gives 31. Capitals are refused.
    uint32_t Hex32(const char* key) const {
        const std::string text = String(key);
        uint32_t value = 0;
        if (text.size() != 8) Fail(key, "eight hexadecimal digits");
        for (char c : text) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) Fail(key, "eight hexadecimal digits");
            value = value << 4 | uint32_t(digit);
        }
        return value;
    }

private:
    const Json& root_;
    const std::string& source_;
};

}  // namespace

// The default `prefs` of "{}" writes nothing. The text must be valid JSON, since the parse below
// throws otherwise.
void Replay::FillStore(PreferenceStore& store) const {
    // Parse checked every value: a number fits 32 bits, or it is a string.
    const Json values = Json::parse(prefs);
    for (const auto& [key, value] : values.items()) {
        if (value.is_string()) {
            store.SetString(key, value.get<std::string>());
        } else {
            store.SetInt(key, value.get<int32_t>());
        }
    }
}

// Keys come out in the order they are set here, because ordered_json keeps it. Parse insists on
// each of them, so a key added or dropped here has to change there too, with older files in mind.
std::string Replay::ToText() const {
    Json out;
    out["replay"] = kMagic;
    out["format"] = kFormat;
    out["game"] = game;
    out["seed"] = seed;
    out["headless"] = headless;
    out["autoplay"] = autoplay;
    out["ads"] = ads;
    out["notifications"] = notifications;
    out["openedFromNotification"] = openedFromNotification;
    out["language"] = language;
    out["scene"] = scene;
    out["screen"] = {screenWidth, screenHeight};
    // An unset value is written as null, not left out: Parse tells "none" from a missing key and
    // refuses the latter.
    out["safeArea"] = safeArea ? Json{safeArea->x, safeArea->y, safeArea->width, safeArea->height} : Json();
    out["consent"] = consent ? Json(*consent) : Json();
    // Nested as an object, not as quoted text; Parse turns it back into a string with dump.
    out["prefs"] = Json::parse(prefs);
    out["frames"] = frames;
    out["watchFrom"] = watchFrom;
    out["frameTimes"] = frameTimes;
    out["input"] = input;
    out["checks"] = checks;
    out["summary"] = summary;
    // Padded to eight digits because Hex32 accepts no other length: 31 becomes "0000001f".
    out["end"] = fmt::format("{:08x}", endChecksum);
    return out.dump(1) + "\n";
}

// The magic word and the format are checked before the other keys, so that a foreign file or
// another format is named as such instead of failing on some absent key. Formats 1 and 2 then go
// through the same reads.
Replay Replay::Parse(std::string_view text, const std::string& source) {
    if (text.size() > kMaxBytes)
        throw ReplayError(fmt::format("{}: {} bytes; a replay is at most {}", source, text.size(), kMaxBytes));
    // With exceptions turned off, broken JSON comes back as a discarded value, which becomes a
    // ReplayError like other failures.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded())
        throw ReplayError(fmt::format("{}: not a whole JSON object (damaged or cut short)", source));
    if (!root.is_object()) throw ReplayError(fmt::format("{}: at /: expected a replay's JSON object", source));
    const Reader r(root, source);
    // Looked up without Reader::Get, so a missing key and a wrong word give the same message.
    const auto magic = root.find("replay");
    if (magic == root.end() || !magic->is_string() || magic->get_ref<const std::string&>() != kMagic)
        r.Fail("replay", "\"octaroll\": this is no replay");
    const Json& format = r.Get("format");
    if (!format.is_number_integer() || format.get<long long>() < kOldestFormat || format.get<long long>() > kFormat)
        r.Fail("format", fmt::format("replay format {} to {}, the ones this game plays (the file has {})",
                                     kOldestFormat, kFormat, format.dump()));
    Replay replay;
    replay.game = r.String("game");
    replay.seed = r.Unsigned("seed");
    replay.headless = r.Bool("headless");
    replay.autoplay = r.Bool("autoplay");
    replay.ads = r.String("ads");
    replay.notifications = r.String("notifications");
    replay.openedFromNotification = r.Bool("openedFromNotification");
    replay.language = r.String("language");
    replay.scene = r.String("scene");
    const Json& screen = r.Get("screen");
    // The order matters: the elements are indexed only once the array is known to hold two, and
    // converted only once they are known to be whole numbers.
    if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer() ||
        screen[0].get<int>() < 1 || screen[1].get<int>() < 1 || screen[0].get<int>() > 16384 ||
        screen[1].get<int>() > 16384)
        r.Fail("screen", "[width, height] in pixels, each from 1 to 16384");
    replay.screenWidth = screen[0].get<int>();
    replay.screenHeight = screen[1].get<int>();
    if (const Json& safe = r.Get("safeArea"); !safe.is_null()) {
        if (!safe.is_array() || safe.size() != 4) r.Fail("safeArea", "null or [x, y, width, height]");
        for (const Json& v : safe) {
            if (!v.is_number()) r.Fail("safeArea", "null or [x, y, width, height]");
        }
        // Read as double first, so whole numbers and fractions are both taken.
        const auto at = [&safe](int i) { return float(safe[i].get<double>()); };
        replay.safeArea = Rect(at(0), at(1), at(2), at(3));
    }
    if (const Json& consent = r.Get("consent"); !consent.is_null()) {
        if (!consent.is_boolean()) r.Fail("consent", "null, true or false");
        replay.consent = consent.get<bool>();
    }
    const Json& prefs = r.Get("prefs");
    if (!prefs.is_object()) r.Fail("prefs", "an object of preference keys");
    // Fractions, booleans, null and nested values are refused, and so is 2147483648, one past the
    // largest 32-bit value. FillStore converts without testing again.
    for (const auto& [key, value] : prefs.items()) {
        const bool fits = value.is_string() || (value.is_number_integer() && value.get<long long>() >= INT32_MIN &&
                                                value.get<long long>() <= INT32_MAX);
        if (!fits) r.Fail("prefs/" + key, "a 32-bit whole number or a string");
    }
    replay.prefs = prefs.dump();
    replay.frames = r.Count("frames", 1ll << 40);
    // Bounded by the count just read, so `frames` has to come first: in a replay of 600 frames,
    // 601 is refused.
    replay.watchFrom = r.Count("watchFrom", replay.frames);
    replay.frameTimes = r.String("frameTimes");
    replay.input = r.String("input");
    replay.checks = r.String("checks");
    replay.summary = r.String("summary");
    replay.endChecksum = r.Hex32("end");
    return replay;
}

// The limit goes to the reader as well, so an oversized file is refused there; the path becomes
// the source that Parse names in its messages.
Replay Replay::Read(const std::filesystem::path& file) {
    std::string text, why;
    if (!ReadWholeFile(file, text, kMaxBytes, why))
        throw ReplayError(
            fmt::format("{} {}; expected a replay file of at most {} bytes", file.string(), why, kMaxBytes));
    return Parse(text, file.string());
}

bool Replay::Write(const std::filesystem::path& file, std::string& error) const {
    const std::string text = ToText();
    // The limit Read and Parse hold to, tested before anything is written: a replay too large to
    // load again leaves the existing file as it was.
    if (text.size() > kMaxBytes) {
        error = fmt::format("{}: the replay would take {} bytes; at most {} are kept", file.string(), text.size(),
                            kMaxBytes);
        return false;
    }
    return WriteFileAtomically(file, text, error);
}

}  // namespace engine
