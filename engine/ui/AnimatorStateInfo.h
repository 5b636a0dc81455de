#pragma once
// A snapshot of the state an animator plays (or has just left).

#include <string>
#include <string_view>

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    int index = -1;
    float length = 0;
    float normalizedTime = 0;  // 1 at the end of one play; more once it loops
    bool loop = false;

    bool IsName(std::string_view n) const { return name == n; }
};

}  // namespace engine
