#pragma once
// A look-up of a key that a table does not hold.

#include <string>

#include "tollwick/editor_variables/VariableError.h"

namespace Tollwick::EditorVariables {

class MissingKeyError : public VariableError {
public:
    explicit MissingKeyError(const std::string& key)
        : VariableError("The key '" + key + "' is not in the table."), key_(key) {}
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

}  // namespace Tollwick::EditorVariables
