#pragma once
// Events with ordered listeners. Raising is safe to re-enter: a listener may
// add or remove listeners, or drop the sender, while the event is raised;
// listeners added during a raise are first called by the next one.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = uint32_t;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) {
        auto& s = *state_;
        const ListenerId id = ++s.nextId;
        s.slots.push_back({id, std::move(fn)});
        return id;
    }

    // Room for this many listeners before the list grows.
    void Reserve(size_t listeners) { state_->slots.reserve(listeners); }

    void RemoveListener(ListenerId id) {
        auto& s = *state_;
        for (auto& slot : s.slots) {
            if (slot.id == id) {
                slot.id = 0;  // tombstone: compacted when no raise is running
                s.dirty = true;
            }
        }
        Compact(s);
    }

    void RemoveAllListeners() {
        auto& s = *state_;
        for (auto& slot : s.slots) slot.id = 0;
        s.dirty = true;
        Compact(s);
    }

    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& slot : state_->slots) n += slot.id != 0;
        return n;
    }

    void Invoke(Args... args) {
        // Keep the state alive even if a listener destroys the owner of this event.
        std::shared_ptr<State> keep = state_;
        auto& s = *keep;
        ++s.raising;
        const size_t count = s.slots.size();
        for (size_t i = 0; i < count && i < s.slots.size(); ++i) {
            if (s.slots[i].id == 0) continue;
            // Copy: the listener may remove itself and compact nothing (raising > 0),
            // but push_back of new listeners may reallocate the vector.
            Listener fn = s.slots[i].fn;
            fn(args...);
        }
        --s.raising;
        Compact(s);
    }

private:
    struct Slot {
        ListenerId id;
        Listener fn;
    };
    struct State {
        std::vector<Slot> slots;
        ListenerId nextId = 0;
        int raising = 0;
        bool dirty = false;
    };
    static void Compact(State& s) {
        if (s.raising || !s.dirty) return;
        std::erase_if(s.slots, [](const Slot& slot) { return slot.id == 0; });
        s.dirty = false;
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The form of every yes/no answer between panels, the ad manager and the run end.
using BoolCallback = std::function<void(bool)>;

}  // namespace engine
