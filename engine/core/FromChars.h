#pragma once
// std::from_chars for every arithmetic type. The browser's standard library
// (libc++ 13) has it for integers only, floating point came in libc++ 17;
// there floating point goes through FloatFromChars, which keeps its rules.

#include <charconv>
#include <type_traits>

namespace engine {

// from_chars' plain decimal form ("-1.5e3", "inf", "nan"; no leading space,
// no plus, no hex), read with the C library in the "C" number format. Out of
// range (overflow, or a non-zero number that reads as zero) leaves value alone.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
    if constexpr (std::is_floating_point_v<T>) {
        return FloatFromChars(first, last, value);
    } else {
        return std::from_chars(first, last, value);
    }
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
