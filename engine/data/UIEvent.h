#pragma once
// UI events: ordered listeners invoked together. Listeners bound in data
// (a target object, a component type and a registered method, with a fixed
// argument or the event's own) run first, in file order; listeners added in
// code run after them, in the order they were added.

#include <vector>

#include "engine/core/Event.h"
#include "engine/data/MethodArg.h"
#include "engine/data/TypeInfo.h"

namespace engine {

struct BoundCall {
    Handle target;  // a component or a scene object
    const MethodInfo* method = nullptr;
    MethodArg fixedArg;  // used unless passEventArg
    bool passEventArg = false;
};

void InvokeBound(const BoundCall& call, const MethodArg* eventArg);

class UIEvent {
public:
    // A button's code adds its handler and its click when its panel first
    // shows, often at the run's end: the room for them is made with it.
    UIEvent() { runtime_.Reserve(2); }

    void Invoke() {
        for (size_t i = 0; i < bound.size(); ++i) InvokeBound(bound[i], nullptr);
        runtime_.Invoke();
    }
    ListenerId AddListener(std::function<void()> fn) { return runtime_.AddListener(std::move(fn)); }
    void RemoveListener(ListenerId id) { runtime_.RemoveListener(id); }
    // Removes the listeners added in code; bound ones stay, as in data.
    void RemoveAllListeners() { runtime_.RemoveAllListeners(); }
    size_t ListenerCount() const { return bound.size() + runtime_.ListenerCount(); }

    std::vector<BoundCall> bound;

private:
    Event<> runtime_;
};

template <class A>
class UIEvent1 {
public:
    void Invoke(const A& value) {
        const MethodArg arg = ToArg<A>(value);
        for (size_t i = 0; i < bound.size(); ++i) InvokeBound(bound[i], &arg);
        runtime_.Invoke(value);
    }
    ListenerId AddListener(std::function<void(A)> fn) { return runtime_.AddListener(std::move(fn)); }
    void RemoveListener(ListenerId id) { runtime_.RemoveListener(id); }
    void RemoveAllListeners() { runtime_.RemoveAllListeners(); }
    size_t ListenerCount() const { return bound.size() + runtime_.ListenerCount(); }

    std::vector<BoundCall> bound;

private:
    Event<A> runtime_;
};

}  // namespace engine
