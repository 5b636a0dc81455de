#include "tollwick/extensions/IntegerExtensions.h"

#include <cstdint>

#include <fmt/format.h>

std::string IntegerExtensions::ToTimeFormat(int time) {
    // Each part is taken from the magnitude: a negative duration is written
    // without its sign, and the lowest int has no positive twin as an int.
    const int64_t ms = time < 0 ? -static_cast<int64_t>(time) : static_cast<int64_t>(time);
    const int64_t seconds = (ms / 1000) % 60;
    const int64_t minutes = (ms / 60000) % 60;
    if (time > 3599999) {
        const int64_t hours = (ms / 3600000) % 24;
        return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
    }
    return fmt::format("{:02}:{:02}", minutes, seconds);
}
