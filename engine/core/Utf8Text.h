#pragma once
// Text from outside (a library's error message, a file name) made fit for
// the log and for JSON: every byte that is not part of valid UTF-8 becomes
// U+FFFD; valid text comes back unchanged.

#include <string>
#include <string_view>

namespace engine {

class Utf8Text {
public:
    static std::string Clean(std::string_view text);
};

}  // namespace engine
