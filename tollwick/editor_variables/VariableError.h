#pragma once
// Errors of the design-time variable store. The store raises them to its
// caller instead of logging; a caller that wants one kind catches that kind,
// and VariableError catches them all.

#include <stdexcept>
#include <string>

namespace Tollwick::EditorVariables {

class VariableError : public std::runtime_error {
public:
    explicit VariableError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Tollwick::EditorVariables
