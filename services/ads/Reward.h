#pragma once

#include <string>

namespace services::ads {

// What a rewarded ad hands over once it has been watched long enough.
struct Reward {
    std::string type;
    double amount = 0;
};

}  // namespace services::ads
