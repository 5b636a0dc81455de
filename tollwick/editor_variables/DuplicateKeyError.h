#pragma once
// An add of a key that the table already holds.

#include <string>

#include "tollwick/editor_variables/VariableError.h"

namespace Tollwick::EditorVariables {

class DuplicateKeyError : public VariableError {
public:
    explicit DuplicateKeyError(const std::string& key)
        : VariableError("The key '" + key + "' is already in the table."), key_(key) {}
    const std::string& Key() const { return key_; }

private:
    std::string key_;
};

}  // namespace Tollwick::EditorVariables
