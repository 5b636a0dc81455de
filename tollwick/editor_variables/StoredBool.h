#pragma once
// One stored flag of a bool table's value list. A std::vector<bool> packs its
// elements into bits and hands out no bool&, which the engine's list reader
// needs, so the list holds these instead; in data each is still true or false.

#include "engine/data/Codec.h"

namespace Tollwick::EditorVariables {

class StoredBool {
public:
    StoredBool() = default;
    StoredBool(bool v) : value(v) {}  // NOLINT: implicit on purpose
    operator bool() const { return value; }

    bool value = false;
};

}  // namespace Tollwick::EditorVariables

template <>
struct engine::Codec<Tollwick::EditorVariables::StoredBool> {
    static void Read(const Json& j, Tollwick::EditorVariables::StoredBool& out, LoadContext& ctx) {
        Codec<bool>::Read(j, out.value, ctx);
    }
    static void Write(const Tollwick::EditorVariables::StoredBool& v, Json& out, SaveContext& ctx) {
        Codec<bool>::Write(v.value, out, ctx);
    }
};
