#include "engine/scene/Object.h"

#include <limits>

namespace engine {

// Never destroyed: assets held by static caches are freed at exit, after
// any ordinary static could already be gone.
std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static auto* slots = new std::vector<Slot>(1);  // slot 0 stays empty: handle 0 is "none"
    return *slots;
}

std::vector<uint32_t>& ObjectTable::FreeList() {
    static auto* free = new std::vector<uint32_t>();
    return *free;
}

Handle ObjectTable::Add(Object* obj) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        slots_ = slots.data();
        count_ = slots.size();
    }
    slots[index].object = obj;
    return {index, slots[index].generation};
}

void ObjectTable::Remove(Handle h) {
    auto& slots = Slots();
    if (h.index == 0 || h.index >= slots.size() || slots[h.index].generation != h.generation) return;
    Slot& s = slots[h.index];
    s.object = nullptr;
    // A slot whose generation would wrap is retired for good, so an old
    // reference can never come back to life.
    if (s.generation == std::numeric_limits<uint32_t>::max()) return;
    ++s.generation;
    FreeList().push_back(h.index);
}

size_t ObjectTable::LiveCount() {
    size_t n = 0;
    for (const Slot& s : Slots()) n += s.object != nullptr;
    return n;
}

void ObjectTable::SetGenerationForTest(uint32_t index, uint32_t generation) {
    auto& slots = Slots();
    if (index < slots.size() && slots[index].object == nullptr) {
        slots[index].generation = generation;
    }
}

Object::Object() : handle_(ObjectTable::Add(this)) {}

void Object::Rehandle() {
    ObjectTable::Remove(handle_);
    handle_ = ObjectTable::Add(this);
    destroyed_ = false;
}

Object::~Object() { ObjectTable::Remove(handle_); }

}  // namespace engine
