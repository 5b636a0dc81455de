#pragma once
// Something that takes a value of a variable type and passes it on.

namespace Tollwick::EditorVariables {

template <class T>
class IEditorVariableEvent {
public:
    virtual ~IEditorVariableEvent() = default;
    virtual void Invoke(T value) = 0;

protected:
    IEditorVariableEvent() = default;
};

}  // namespace Tollwick::EditorVariables
