#pragma once
// Every scene object, component and asset is an Object with a handle: a slot
// index and a generation. Freeing an object bumps its slot's generation, so
// every Ref to it reads as empty from then on; handle 0 means "none".

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TypeInfo;

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    // Assigning copies an object's state, never its identity: handle, name
    // and destroyed mark stay. A recycled clone is reset to its template so.
    Object& operator=(const Object&) { return *this; }

    Handle GetHandle() const { return handle_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Marked for destruction: still readable until the end of the frame.
    bool IsDestroyed() const { return destroyed_; }

    // The registered type of this object; may be an unnamed type for classes
    // that were never registered.
    virtual const TypeInfo* Type() const { return nullptr; }

protected:
    void MarkDestroyed() { destroyed_ = true; }
    // A new handle: every Ref to the old one reads as empty from now on.
    void Rehandle();
    friend class Engine;
    friend class SceneObject;

private:
    Handle handle_;
    std::string name_;
    bool destroyed_ = false;
};

// The table of live objects behind every Ref. Main thread only.
class ObjectTable {
public:
    static Handle Add(Object* obj);
    static void Remove(Handle h);
    // Slot 0 holds no object, so handle 0 needs no test of its own.
    static Object* Find(Handle h) {
        if (h.index >= count_) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }
    static size_t LiveCount();
    // For tests: force a slot's generation close to wrapping.
    static void SetGenerationForTest(uint32_t index, uint32_t generation);

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
    // Where Slots() keeps them, for the lookup behind every Ref: no guard
    // of a function's static on the way. Set whenever the table grows.
    static inline constinit const Slot* slots_ = nullptr;
    static inline constinit size_t count_ = 0;
};

// A reference that knows when its target has been freed: it then reads as
// empty. Copying is cheap; reading a dead reference is never a crash.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->GetHandle() : Handle{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(ObjectTable::Find(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not marked for destruction: what "still alive" means in play.
    bool Alive() const {
        T* p = Get();
        return p && !static_cast<const Object*>(p)->IsDestroyed();
    }

    Handle GetHandle() const { return handle_; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { handle_ = {}; }

private:
    Handle handle_;
};

}  // namespace engine
