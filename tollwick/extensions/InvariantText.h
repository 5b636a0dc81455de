#pragma once
// Text forms of values in one fixed culture: decimal digits, a point as the
// decimal mark, no group marks. Lists are kept as text joined by commas or
// by the preference separator, so a device's decimal comma must never reach
// them.

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/FromChars.h"

namespace Tollwick {

class InvariantText {
public:
    // Splits on the whole separator, keeping empty pieces; the empty text is
    // one empty piece. The pieces view into `text`.
    static std::vector<std::string_view> Split(std::string_view text, std::string_view separator);

    // Space, tab, line feed, vertical tab, form feed, carriage return.
    static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static std::string_view Trim(std::string_view text);

    // Integers: optional surrounding white space, an optional sign, decimal
    // digits, in range for T. Floats also take a decimal point and an exponent.
    // Booleans are True or False in any case. Strings pass unchanged.
    template <class T>
    static std::optional<T> Parse(std::string_view text);

    // Integers and floats in decimal (floats the shortest text that reads
    // back the same), booleans as True or False, strings unchanged.
    template <class T>
    static std::string Format(const T& value);

    // The name of T in error messages.
    template <class T>
    static std::string_view NameOf();
};

template <class T>
std::optional<T> InvariantText::Parse(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        const std::string_view t = Trim(text);
        auto equalsNoCase = [t](std::string_view word) {
            if (t.size() != word.size()) return false;
            for (size_t i = 0; i < t.size(); ++i) {
                if (std::tolower(static_cast<unsigned char>(t[i])) != word[i]) return false;
            }
            return true;
        };
        if (equalsNoCase("true")) return true;
        if (equalsNoCase("false")) return false;
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) {
        std::string_view t = Trim(text);
        bool plus = false;
        if (!t.empty() && t.front() == '+') {
            plus = true;
            t.remove_prefix(1);
        }
        // from_chars takes a minus itself but no plus, and a plus followed by
        // a minus is no number.
        if (t.empty() || (plus && t.front() == '-')) return std::nullopt;
        T value{};
        const char* end = t.data() + t.size();
        const auto [ptr, ec] = engine::FromChars(t.data(), end, value);
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return value;
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

template <class T>
std::string InvariantText::Format(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        // fmt without the L flag never looks at the locale.
        return fmt::format("{}", value);
    }
}

template <class T>
std::string_view InvariantText::NameOf() {
    if constexpr (std::is_same_v<T, bool>) return "boolean";
    else if constexpr (std::is_integral_v<T>) return "integer";
    else if constexpr (std::is_floating_point_v<T>) return "number";
    else return "value";
}

}  // namespace Tollwick
