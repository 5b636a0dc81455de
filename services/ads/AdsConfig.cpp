/*
 * Builds an ad configuration by laying key=value text or a JSON object over a base configuration,
 * and prints one back as text. Both readers convert each value to a plain type, pass it through
 * the shared checks and store it; keys that are not mentioned keep the base's value. The first bad
 * entry ends the reading with an AdsConfigError. The base is taken by value, so a failed read
 * leaves the caller's own configuration as it was.
 */
#include "services/ads/AdsConfig.h"


#include "engine/core/JsonNesting.h"
#include "engine/core/ReadFile.h"
#include "engine/core/OptionList.h"

#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FromChars.h"
#include "services/ads/AdsConfigError.h"

namespace services::ads {
namespace {

using Kind = AdsConfigError::Kind;

constexpr int kMaxLatencyMs = 600000;
constexpr double kMaxSeconds = 3600.0;

// Being noreturn, it lets ParseMode and ParseBool end on a call to it without a return statement
// after it.
[[noreturn]] void Fail(Kind kind, const std::string& message) { throw AdsConfigError(kind, message); }

// Range checks shared by the command line and the settings file; `where`
// names the entry the way its source does.
double CheckRate(double v, const std::string& where) {
    // NaN makes both range comparisons false, so without the isfinite test it would pass as a
    // rate.
    if (!std::isfinite(v) || v < 0.0 || v > 1.0) {
        Fail(Kind::BadValue, fmt::format("{} must be a number from 0 to 1, got {}", where, v));
    }
    return v;
}

int CheckLatency(double v, const std::string& where) {
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. Comparing with the floor refuses fractions: 200.0 passes, 200.5 does not.
    if (!std::isfinite(v) || v < 0.0 || v > kMaxLatencyMs || v != std::floor(v)) {
        Fail(Kind::BadValue,
             fmt::format("{} must be whole milliseconds from 0 to {}, got {}", where, kMaxLatencyMs, v));
    }
    return static_cast<int>(v);
}

float CheckSeconds(double v, const std::string& where) {
    // Checked as a double, before the narrowing to float, so rounding cannot bring a value just
    // over the limit back inside it.
    if (!std::isfinite(v) || v < 0.0 || v > kMaxSeconds) {
        Fail(Kind::BadValue, fmt::format("{} must be seconds from 0 to {}, got {}", where, kMaxSeconds, v));
    }
    return static_cast<float>(v);
}

double CheckAmount(double v, const std::string& where) {
    // There is no upper limit here, but infinity is still refused.
    if (!std::isfinite(v) || v < 0.0) {
        Fail(Kind::BadValue, fmt::format("{} must be a number of at least 0, got {}", where, v));
    }
    return v;
}

uint32_t CheckSeed(double v, const std::string& where) {
    // The upper bound is the largest uint32_t. A double holds every whole number up to it exactly,
    // so a seed in range survives the cast unchanged.
    if (!std::isfinite(v) || v < 0.0 || v > 4294967295.0 || v != std::floor(v)) {
        Fail(Kind::BadValue, fmt::format("{} must be a whole number from 0 to 4294967295, got {}", where, v));
    }
    return static_cast<uint32_t>(v);
}

// The match is exact and case-sensitive, so "Live" is refused.
AdsMode ParseMode(std::string_view text, const std::string& where) {
    if (text == "live") return AdsMode::Live;
    if (text == "scripted") return AdsMode::Scripted;
    Fail(Kind::BadValue, fmt::format("{} must be live or scripted, got '{}'", where, text));
}

AdUnit ParseUnit(std::string_view text, const std::string& where) {
    AdUnit unit;
    // The last colon splits the text: "ca-app-pub-1/2:rewarded" becomes the id "ca-app-pub-1/2"
    // and the format rewarded. An id that contains a colon itself therefore needs a format after
    // it, or its tail is taken for one. Without a colon the format stays unset.
    const auto colon = text.rfind(':');
    std::string_view id = text;
    if (colon != std::string_view::npos) {
        id = engine::OptionList::Trim(text.substr(0, colon));
        const std::string_view formatName = engine::OptionList::Trim(text.substr(colon + 1));
        unit.format = AdFormatFromName(formatName);
        if (!unit.format) {
            Fail(Kind::BadValue,
                 fmt::format("{}: unknown format '{}' (banner, interstitial, rewarded or native)", where, formatName));
        }
    }
    // Catches ":rewarded", where nothing stands before the colon, as well as an empty string from
    // a settings file.
    if (id.empty()) Fail(Kind::BadValue, fmt::format("{} needs a unit id", where));
    unit.id = std::string(id);
    return unit;
}

// --- command line -------------------------------------------------------

constexpr std::string_view kKnownKeys =
    "mode, fill, latency, eventlatency, showfail, reward, countdown, closedelay, autoclose, rewardtype, "
    "rewardamount, seed, unit";

double ParseNumber(std::string_view key, std::string_view text) {
    double v = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = engine::FromChars(text.data(), end, v);
    // A number followed by other text is an error too: for "5s" parsing stops at the s, short of
    // the end, and the value is refused instead of being read as 5.
    if (ec != std::errc() || ptr != end) {
        Fail(Kind::BadValue, fmt::format("--ads: {} must be a number, got '{}'", key, text));
    }
    return v;
}

bool ParseBool(std::string_view key, std::string_view text) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    Fail(Kind::BadValue, fmt::format("--ads: {} must be 1 or 0, got '{}'", key, text));
}

// Expects a key and value that ParseOption has already found non-empty. It writes straight into c,
// so a throw can leave earlier entries applied; ParseOption only works on its own copy, which is
// then dropped.
void ApplyOption(AdsConfig& c, std::string_view key, std::string_view value) {
    const std::string where = fmt::format("--ads: {}", key);
    if (key == "mode") {
        c.mode = ParseMode(value, where);
    } else if (key == "fill") {
        c.fillRate = CheckRate(ParseNumber(key, value), where);
    } else if (key == "latency") {
        c.loadLatencyMs = CheckLatency(ParseNumber(key, value), where);
    } else if (key == "eventlatency") {
        c.eventLatencyMs = CheckLatency(ParseNumber(key, value), where);
    } else if (key == "showfail") {
        c.showFailRate = CheckRate(ParseNumber(key, value), where);
    } else if (key == "reward") {
        c.rewardGranted = ParseBool(key, value);
    } else if (key == "countdown") {
        c.rewardedCountdownSeconds = CheckSeconds(ParseNumber(key, value), where);
    } else if (key == "closedelay") {
        c.interstitialCloseDelaySeconds = CheckSeconds(ParseNumber(key, value), where);
    } else if (key == "autoclose") {
        c.autoClose = ParseBool(key, value);
    } else if (key == "rewardtype") {
        c.rewardType = std::string(value);
    } else if (key == "rewardamount") {
        c.rewardAmount = CheckAmount(ParseNumber(key, value), where);
    } else if (key == "seed") {
        c.seed = CheckSeed(ParseNumber(key, value), where);
    } else if (key == "unit") {
        // Appends where the other keys overwrite, so units add to those already in the base.
        c.units.push_back(ParseUnit(value, where));
    } else {
        Fail(Kind::UnknownKey, fmt::format("--ads: unknown key '{}' (known: {})", key, kKnownKeys));
    }
}

// --- settings file ------------------------------------------------------

double JsonNumber(const nlohmann::ordered_json& v, const std::string& where) {
    // Integers and fractions are both accepted and read as double, so 200 and 200.0 reach the
    // range checks as the same value.
    if (!v.is_number()) Fail(Kind::BadValue, fmt::format("{} must be a number", where));
    return v.get<double>();
}

bool JsonBool(const nlohmann::ordered_json& v, const std::string& where) {
    // Stricter than ParseBool: the number 1 and the string "true" are both refused here.
    if (!v.is_boolean()) Fail(Kind::BadValue, fmt::format("{} must be true or false", where));
    return v.get<bool>();
}

std::string JsonString(const nlohmann::ordered_json& v, const std::string& where) {
    if (!v.is_string()) Fail(Kind::BadValue, fmt::format("{} must be a string", where));
    return v.get<std::string>();
}

// Takes either a string in the command-line form, "id:format", or an object with the two parts
// apart. In the object the id is kept as written, neither trimmed nor split, so it may contain a
// colon without a format following.
AdUnit JsonUnit(const nlohmann::ordered_json& v, const std::string& where) {
    if (v.is_string()) return ParseUnit(v.get<std::string>(), where);
    if (!v.is_object()) Fail(Kind::BadValue, fmt::format("{} must be a unit id or {{\"id\", \"format\"}}", where));
    AdUnit unit;
    for (const auto& [key, item] : v.items()) {
        // Extends the path to the member at fault, for example "/units/0/format" for the first
        // unit.
        const std::string at = fmt::format("{}/{}", where, key);
        if (key == "id") {
            unit.id = JsonString(item, at);
        } else if (key == "format") {
            const std::string name = JsonString(item, at);
            unit.format = AdFormatFromName(name);
            if (!unit.format) {
                Fail(Kind::BadValue,
                     fmt::format("{}: unknown format '{}' (banner, interstitial, rewarded or native)", at, name));
            }
        } else {
            Fail(Kind::UnknownKey, fmt::format("{}: unknown key (id, format)", at));
        }
    }
    // Tested after the loop because the members may come in any order; this covers a missing id as
    // well as an empty one.
    if (unit.id.empty()) Fail(Kind::BadValue, fmt::format("{} needs an id", where));
    return unit;
}

}  // namespace

AdsConfig AdsConfig::ParseOption(std::string_view text) { return ParseOption(text, AdsConfig{}); }

AdsConfig AdsConfig::LoadFile(const std::filesystem::path& path) { return LoadFile(path, AdsConfig{}); }

AdsConfig AdsConfig::ParseOption(std::string_view text, AdsConfig base) {
    const auto entries = engine::OptionList::Split(text);
    if (entries.empty()) {
        Fail(Kind::Syntax,
             "--ads: the value is empty; write key=value pairs separated by commas, "
             "e.g. fill=0.8,latency=200");
    }
    std::set<std::string, std::less<>> seen;
    // The order of these checks picks the message: "fill" is reported as having no value, "=1" as
    // having no key and "fill=" as having an empty value. Later steps can then count on both parts
    // being there.
    for (const auto& [index, entry, key, value, bare] : entries) {
        if (entry.empty()) Fail(Kind::Syntax, fmt::format("--ads: entry {} is empty", index));
        if (bare) Fail(Kind::Syntax, fmt::format("--ads: '{}' has no value; write {}=<value>", entry, entry));
        if (key.empty()) Fail(Kind::Syntax, fmt::format("--ads: '{}' has no key", entry));
        if (value.empty()) Fail(Kind::BadValue, fmt::format("--ads: {} has an empty value", key));
        // unit is exempt because it may be repeated, once for each unit. For other keys emplace
        // reports false when the key is already in the set.
        if (key != "unit" && !seen.emplace(key).second) {
            Fail(Kind::Duplicate, fmt::format("--ads: {} is given twice", key));
        }
        ApplyOption(base, key, value);
    }
    return base;
}

AdsConfig AdsConfig::LoadFile(const std::filesystem::path& path, AdsConfig base) {
    std::string text;
    if (std::string why; !engine::ReadWholeFile(path, text, engine::kSmallFileLimit, why)) {
        Fail(Kind::File, fmt::format("Cannot read ad settings '{}': the file {}", path.string(), why));
    }
    // Runs on the raw text, before the parser builds anything from it, and can therefore name the
    // byte where the limit is passed.
    if (const size_t at = engine::JsonNesting::TooDeepAt(text); at != std::string::npos) {
        Fail(Kind::Json, fmt::format("Ad settings '{}' nest deeper than {} levels (at byte {})", path.string(),
                                     engine::JsonNesting::kLimit, at));
    }
    nlohmann::ordered_json json;
    // Turns the JSON library's exception into an AdsConfigError, so callers have one type to catch
    // for bad settings.
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& e) {  // also numbers too large for any type
        Fail(Kind::Json, fmt::format("Ad settings '{}' are not valid JSON: {}", path.string(), e.what()));
    }
    // The temporary string from path.string() lives until this call has returned, which keeps the
    // string_view parameter valid throughout.
    return FromJson(json, path.string(), std::move(base));
}

// Members are visited in the order the JSON holds them, so with several bad entries the first is
// the one reported. The path in where starts with a slash, as in "/fillRate".
AdsConfig AdsConfig::FromJson(const nlohmann::ordered_json& json, std::string_view source, AdsConfig c) {
    if (!json.is_object()) Fail(Kind::BadValue, fmt::format("{}: the settings must be a JSON object", source));
    for (const auto& [key, v] : json.items()) {
        const std::string where = fmt::format("{}: /{}", source, key);
        if (key == "mode") {
            c.mode = ParseMode(JsonString(v, where), where);
        } else if (key == "fillRate") {
            c.fillRate = CheckRate(JsonNumber(v, where), where);
        } else if (key == "loadLatencyMs") {
            c.loadLatencyMs = CheckLatency(JsonNumber(v, where), where);
        } else if (key == "eventLatencyMs") {
            c.eventLatencyMs = CheckLatency(JsonNumber(v, where), where);
        } else if (key == "showFailRate") {
            c.showFailRate = CheckRate(JsonNumber(v, where), where);
        } else if (key == "rewardGranted") {
            c.rewardGranted = JsonBool(v, where);
        } else if (key == "rewardedCountdownSeconds") {
            c.rewardedCountdownSeconds = CheckSeconds(JsonNumber(v, where), where);
        } else if (key == "interstitialCloseDelaySeconds") {
            c.interstitialCloseDelaySeconds = CheckSeconds(JsonNumber(v, where), where);
        } else if (key == "autoClose") {
            c.autoClose = JsonBool(v, where);
        } else if (key == "rewardType") {
            c.rewardType = JsonString(v, where);
        } else if (key == "rewardAmount") {
            c.rewardAmount = CheckAmount(JsonNumber(v, where), where);
        } else if (key == "seed") {
            c.seed = CheckSeed(JsonNumber(v, where), where);
        } else if (key == "units") {
            if (!v.is_array()) Fail(Kind::BadValue, fmt::format("{} must be a list of units", where));
            // Appends to the units the base brought along; an empty list therefore removes none of
            // them.
            for (size_t i = 0; i < v.size(); ++i) c.units.push_back(JsonUnit(v[i], fmt::format("{}/{}", where, i)));
        } else {
            Fail(Kind::UnknownKey,
                 fmt::format("{}: unknown key (mode, fillRate, loadLatencyMs, eventLatencyMs, showFailRate, "
                             "rewardGranted, rewardedCountdownSeconds, interstitialCloseDelaySeconds, "
                             "autoClose, rewardType, rewardAmount, seed, units)",
                             where));
        }
    }
    return c;
}

// Uses the key names ApplyOption knows, with booleans as 1 or 0. reportThread has no key in either
// reader and is left out here.
std::string AdsConfig::Describe() const {
    std::string s = fmt::format(
        "mode={},fill={},latency={},eventlatency={},showfail={},reward={},countdown={},closedelay={},"
        "autoclose={},rewardtype={},rewardamount={}",
        mode == AdsMode::Live ? "live" : "scripted", fillRate, loadLatencyMs, eventLatencyMs, showFailRate,
        rewardGranted ? 1 : 0, rewardedCountdownSeconds, interstitialCloseDelaySeconds, autoClose ? 1 : 0, rewardType,
        rewardAmount);
    // Left out when unset, since printing some number would suggest a fixed sequence.
    if (seed) s += fmt::format(",seed={}", *seed);
    for (const AdUnit& unit : units) {
        s += fmt::format(",unit={}", unit.id);
        // Adds the format after a colon, the form ParseUnit splits again.
        if (unit.format) s += fmt::format(":{}", AdFormatName(*unit.format));
    }
    return s;
}

}  // namespace services::ads
