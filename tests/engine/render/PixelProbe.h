#pragma once
// Reads back what a frame drew: the frame is saved through the platform's
// screenshot path (so the PNG writer and its row order are tested too) and
// read again with stb_image.

#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Color.h"

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first, as in the file

    bool Empty() const { return rgba.empty(); }
    // (x, y) in screen pixels with the origin at the bottom-left, as the
    // engine counts them.
    engine::Color At(int x, int y) const {
        const int row = height - 1 - y;
        const uint8_t* p = &rgba[(size_t(row) * size_t(width) + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
    engine::Color At(float x, float y) const { return At(int(std::floor(x)), int(std::floor(y))); }

    static Picture Load(const std::string& file) {
        Picture pic;
        int n = 0;
        unsigned char* data = stbi_load(file.c_str(), &pic.width, &pic.height, &n, 4);
        if (!data) return pic;
        pic.rgba.assign(data, data + size_t(pic.width) * size_t(pic.height) * 4);
        stbi_image_free(data);
        return pic;
    }
};

// Within about two steps of 8 bits per channel.
inline bool Near(engine::Color a, engine::Color b, float tol = 2.5f / 255) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

inline std::string Describe(engine::Color c) {
    return "(" + std::to_string(int(std::lround(c.r * 255))) + ", " + std::to_string(int(std::lround(c.g * 255))) +
           ", " + std::to_string(int(std::lround(c.b * 255))) + ")";
}
