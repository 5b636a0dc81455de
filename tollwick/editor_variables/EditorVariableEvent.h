#pragma once
// The base of the event components. A component names a store variable by
// its `key`, takes a value of that variable's type through Invoke, and
// raises its UI event with it, so that whatever the scene wired to the event
// receives the value. The components have no lifecycle hooks: in a running
// scene they hold their settings and act only when Invoke is called.

#include <string>

#include "engine/data/TypeRegistry.h"  // how a UI event hands its value to bound listeners
#include "engine/data/UIEvent.h"
#include "engine/scene/Component.h"
#include "tollwick/editor_variables/IEditorVariableEvent.h"
#include "tollwick/editor_variables/VariableType.h"

namespace Tollwick::EditorVariables {

template <class T>
class EditorVariableEvent : public engine::Component, public IEditorVariableEvent<T> {
public:
    // The key of the store variable this component stands for.
    std::string key;
    engine::UIEvent1<T> Event;
    // Whether Invoke passes the value through the component's modifier.
    bool modifierEnabed = false;

    // The variable type of T. (The engine's Type() already names the
    // component's registered type.)
    VariableType GetVariableType() const { return *VariableTypeOf<T>(); }

    // The base takes the value and does nothing with it.
    void Invoke(T /*value*/) override {}
    // The engine's delayed call by name stays reachable beside Invoke(value).
    using engine::Component::Invoke;

protected:
    EditorVariableEvent() = default;
};

}  // namespace Tollwick::EditorVariables
