#pragma once
// Integers read as durations.

#include <string>

class IntegerExtensions {
public:
    // `time` in milliseconds as hh:mm:ss from one hour on (hours within a
    // day), else mm:ss. Whole seconds, no sign.
    static std::string ToTimeFormat(int time);
};
