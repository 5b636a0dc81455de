/*
 * Turns the text of the --notifications option into an answer and a latency, and back into text
 * for the log. ParseOption splits the text into entries and writes each recognised one over the
 * base it was given; the first bad entry throws NotificationsConfigError, so no half-applied
 * config is returned. One table of answers and names serves both parsing and printing.
 */
#include "services/notifications/NotificationsConfig.h"

#include <array>
#include <charconv>
#include <utility>

#include <fmt/format.h>

#include "engine/core/OptionList.h"
#include "services/notifications/NotificationsConfigError.h"

namespace services::notifications {
namespace {

using Kind = NotificationsConfigError::Kind;

// Ten minutes. The bound also lets ParseLatency narrow its result to int without loss.
constexpr int kMaxLatencyMs = 600000;

// The size is written by hand: raise it with each new answer, and add the name to kAnswerList too,
// which is separate text for the error messages.
constexpr std::array<std::pair<PermissionAnswer, std::string_view>, 6> kAnswers{{
    {PermissionAnswer::Ask, "ask"},
    {PermissionAnswer::Allow, "allow"},
    {PermissionAnswer::Deny, "deny"},
    {PermissionAnswer::DontAskAgain, "dont-ask-again"},
    {PermissionAnswer::Pending, "pending"},
    {PermissionAnswer::Blocked, "blocked"},
}};

constexpr std::string_view kAnswerList = "ask, allow, deny, dont-ask-again, pending or blocked";

[[noreturn]] void Fail(Kind kind, const std::string& message) { throw NotificationsConfigError(kind, message); }

// The match is exact, so "Allow" is not found. out is left untouched when nothing matches.
bool FindAnswer(std::string_view text, PermissionAnswer& out) {
    for (const auto& [answer, name] : kAnswers) {
        if (name == text) {
            out = answer;
            return true;
        }
    }
    return false;
}

// from_chars stops at the first character that is not part of the number, hence the test against
// end: "500ms" stops at the "m" and is refused. A number too large for long long shows up in ec,
// and "-1" parses but fails the range.
int ParseLatency(std::string_view text) {
    long long v = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < 0 || v > kMaxLatencyMs) {
        Fail(Kind::BadValue, fmt::format("--notifications: latency must be whole milliseconds from 0 to {}, got '{}'",
                                         kMaxLatencyMs, text));
    }
    return static_cast<int>(v);
}

}  // namespace

std::string_view PermissionAnswerName(PermissionAnswer answer) {
    for (const auto& [value, name] : kAnswers) {
        if (value == answer) return name;
    }
    return "ask";
}

NotificationsConfig NotificationsConfig::ParseOption(std::string_view text) {
    return ParseOption(text, NotificationsConfig{});
}

// base is this call's own copy and collects the result, so settings not named keep their value:
// "deny" on a base with latency 500 gives Deny with 500.
NotificationsConfig NotificationsConfig::ParseOption(std::string_view text, NotificationsConfig base) {
    const auto entries = engine::OptionList::Split(text);
    if (entries.empty()) {
        Fail(Kind::Syntax, fmt::format("--notifications: the value is empty; give an answer ({}) and optionally "
                                       "latency=<ms>, e.g. allow,latency=500",
                                       kAnswerList));
    }
    // Flags are needed because base may already hold the same values; comparing with it could not
    // tell "deny,deny" from a single "deny".
    bool answerSeen = false;
    bool latencySeen = false;
    for (const auto& e : entries) {
        const std::string_view entry = e.text;
        if (entry.empty()) Fail(Kind::Syntax, fmt::format("--notifications: entry {} is empty", e.index));
        // A bare entry is the answer.
        const std::string_view key = e.bare ? std::string_view("answer") : e.key;
        const std::string_view value = e.value;
        if (key.empty()) Fail(Kind::Syntax, fmt::format("--notifications: '{}' has no key", entry));
        if (value.empty()) Fail(Kind::BadValue, fmt::format("--notifications: {} has an empty value", key));
        if (key == "answer") {
            if (answerSeen) Fail(Kind::Duplicate, "--notifications: the answer is given twice");
            answerSeen = true;
            if (!FindAnswer(value, base.answer)) {
                // A bare word that is no answer may as well be a mistyped key, so it counts as
                // UnknownKey; "answer=maybe" has a known key and is a BadValue.
                Fail(e.bare ? Kind::UnknownKey : Kind::BadValue,
                     fmt::format("--notifications: '{}' is not an answer ({}) nor latency=<ms>", value, kAnswerList));
            }
        } else if (key == "latency") {
            if (latencySeen) Fail(Kind::Duplicate, "--notifications: latency is given twice");
            latencySeen = true;
            base.latencyMs = ParseLatency(value);
        } else {
            Fail(Kind::UnknownKey, fmt::format("--notifications: unknown key '{}' (known: answer, latency)", key));
        }
    }
    return base;
}

// The result is in a form ParseOption accepts, such as "answer=allow,latency=500".
std::string NotificationsConfig::Describe() const {
    return fmt::format("answer={},latency={}", PermissionAnswerName(answer), latencyMs);
}

}  // namespace services::notifications
