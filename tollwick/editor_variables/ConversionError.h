#pragma once
// A value that cannot be converted to the value type of the table it is meant for.

#include <string>

#include "tollwick/editor_variables/VariableError.h"

namespace Tollwick::EditorVariables {

class ConversionError : public VariableError {
public:
    explicit ConversionError(const std::string& message) : VariableError(message) {}
};

}  // namespace Tollwick::EditorVariables
