#pragma once
// A value's bits read as another type of the same size, for comparing floats
// bit for bit. What std::bit_cast does; the browser build's library has none.

#include <cstring>
#include <type_traits>

namespace engine {

template <class To, class From>
To BitsOf(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>, "plain bits");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace engine
