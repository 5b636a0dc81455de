/*
 * Keeps lists in the preference store as one joined string per key, and booleans as integers. The
 * setters join with the same separator the getters split on, so changing it makes lists already
 * stored unreadable as lists.
 */
#include "tollwick/extensions/PrefsExtension.h"

#include "engine/platform/Prefs.h"
#include "tollwick/extensions/InvariantText.h"

namespace Tollwick {

namespace {

template <class List, class TextOf>
std::string Join(const List& list, TextOf textOf) {
    std::string out;
    // A flag, not a test for empty out: after a leading empty string out is still empty, yet {"",
    // "a"} must become ",;/?:a".
    bool first = true;
    for (const auto& e : list) {
        if (!first) out += PrefsExtension::separator;
        first = false;
        out += textOf(e);
    }
    return out;
}

}  // namespace

void PrefsExtension::SetIntArray(std::string_view key, const std::vector<int32_t>& list) {
    engine::Prefs::SetString(key, Join(list, [](int32_t v) { return InvariantText::Format(v); }));
}

std::vector<int32_t> PrefsExtension::GetIntArray(std::string_view key) {
    // Held in a local because the pieces are views into it.
    const std::string text = engine::Prefs::GetString(key);
    std::vector<int32_t> out;
    for (std::string_view piece : InvariantText::Split(text, separator)) {
        // Empty text splits into one empty piece, which does not parse, so the result is an empty
        // list without a special case.
        if (auto v = InvariantText::Parse<int32_t>(piece)) out.push_back(*v);
    }
    return out;
}

void PrefsExtension::SetStringArray(std::string_view key, const std::vector<std::string>& list) {
    engine::Prefs::SetString(key, Join(list, [](const std::string& s) -> const std::string& { return s; }));
}

std::vector<std::string> PrefsExtension::GetStringArray(std::string_view key) {
    const std::string text = engine::Prefs::GetString(key);
    std::vector<std::string> out;
    // Split would return one empty piece here, and an empty list would come back holding one empty
    // string.
    if (text.empty()) return out;
    for (std::string_view piece : InvariantText::Split(text, separator)) out.emplace_back(piece);
    return out;
}

void PrefsExtension::SetBool(std::string_view key, bool b) { engine::Prefs::SetInt(key, b ? 1 : 0); }

bool PrefsExtension::GetBool(std::string_view key, bool defaultValue) {
    // Presence is checked first so that a stored 0 reads as false even when the default is true.
    if (!engine::Prefs::HasKey(key)) return defaultValue;
    return engine::Prefs::GetInt(key, 0) == 1;
}

}  // namespace Tollwick
