#pragma once
// The base of the records that adjust a value on its way to an event.

#include "tollwick/editor_variables/VariableError.h"

namespace Tollwick::EditorVariables {

template <class T>
class EventModifier {
public:
    virtual ~EventModifier() = default;

    // A modifier without its own version has nothing to offer.
    virtual T GetModifiedValue(T /*value*/) const {
        throw VariableError("This modifier does not implement GetModifiedValue.");
    }

protected:
    EventModifier() = default;
    EventModifier(const EventModifier&) = default;
    EventModifier& operator=(const EventModifier&) = default;
};

}  // namespace Tollwick::EditorVariables
