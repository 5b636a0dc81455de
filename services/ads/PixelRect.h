#pragma once

namespace services::ads {

// A rectangle on the screen in whole pixels; x, y is the top-left corner and
// y grows downwards, as a phone lays out its views.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

}  // namespace services::ads
