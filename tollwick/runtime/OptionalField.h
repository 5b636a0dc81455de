#pragma once
// Fields that may be "none" in data: JSON null (or a missing key) reads as
// none, anything else as the value. Written back the same way.

#include <optional>

#include "engine/data/Codec.h"

namespace engine {

template <class T>
struct Codec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        T value{};
        Codec<T>::Read(j, value, ctx);
        out = std::move(value);
    }
    static void Write(const std::optional<T>& v, Json& out, SaveContext& ctx) {
        if (!v) {
            out = nullptr;
            return;
        }
        Codec<T>::Write(*v, out, ctx);
    }
};

}  // namespace engine
