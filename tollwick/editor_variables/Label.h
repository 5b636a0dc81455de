#pragma once
// A label of the variable store: the keys filed under it, in their listed order.

#include <string>
#include <vector>

namespace Tollwick::EditorVariables {

class Label {
public:
    std::vector<std::string> keys;

    bool operator==(const Label&) const = default;
};

}  // namespace Tollwick::EditorVariables
