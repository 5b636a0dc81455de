#include "engine/replay/StateChecksum.h"

#include <string_view>

#include "engine/core/Bits.h"
#include "engine/core/Random.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// FNV-1a, 32 bits: small, and the same on every platform.
class Fnv {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 16777619u;
    }
    void Add(float v) { Add(BitsOf<uint32_t>(v)); }
    // Numbers go in low byte first, as they lie in memory on the machines
    // the game runs on, written out so it is the same on any.
    void Add(uint32_t v) {
        hash_ = (hash_ ^ (v & 0xff)) * 16777619u;
        hash_ = (hash_ ^ ((v >> 8) & 0xff)) * 16777619u;
        hash_ = (hash_ ^ ((v >> 16) & 0xff)) * 16777619u;
        hash_ = (hash_ ^ (v >> 24)) * 16777619u;
    }
    void Add(uint64_t v) {
        Add(uint32_t(v));
        Add(uint32_t(v >> 32));
    }
    void Add(Vector3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    uint32_t Value() const { return hash_; }

private:
    uint32_t hash_ = 2166136261u;
};

}  // namespace

uint32_t StateChecksum(const Engine& engine) {
    Fnv fnv;
    fnv.Add(uint64_t(engine.FrameCount()));
    fnv.Add(BitsOf<uint64_t>(engine.Now()));
    // A copy's next draw tells the generator's state without moving it.
    Rng rng = Random::Shared();
    fnv.Add(rng.NextU32());
    fnv.Add(rng.NextU32());
    engine.VisitObjects([&fnv](SceneObject& o) {
        fnv.Add(uint32_t(o.ActiveInHierarchy()));
        const Transform& t = o.GetTransform();
        fnv.Add(t.LocalPosition());
        const Quaternion q = t.LocalRotation();
        fnv.Add(q.x);
        fnv.Add(q.y);
        fnv.Add(q.z);
        fnv.Add(q.w);
        fnv.Add(t.LocalScale());
        return true;
    });
    Prefs::Store().Visit([&fnv](std::string_view key, const int32_t* number, const std::string* text) {
        fnv.Add(key.data(), key.size());
        if (number) fnv.Add(uint32_t(*number));
        if (text) fnv.Add(text->data(), text->size() + 1);
    });
    return fnv.Value();
}

}  // namespace engine
