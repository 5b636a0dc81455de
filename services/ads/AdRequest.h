#pragma once
// A load request. The game sends them empty: no targeting, no extras.

#include <string>
#include <vector>

namespace services::ads {

struct AdRequest {
    std::vector<std::string> keywords;
};

}  // namespace services::ads
