#pragma once
// A TrueType font asset. Sizes are in pixels per em, the way a label's font
// size reads; metrics come back in the same units as the size asked for.
// Glyph bitmaps are made per pixel size in a FontAtlas, on first use.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

class FontAtlas;

class Font final : public Asset {
public:
    Font();
    ~Font() override;

    // Reads a .ttf file; on failure returns nullptr and says why in `error`.
    static std::unique_ptr<Font> FromFile(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string& error);
    // The font shipped with the game (DejaVu Sans, or its bold cut), loaded
    // from fonts/ under the assets folder; nullptr, logged once, when missing.
    static Font* Default(bool bold = false);

    // Above the baseline (positive) and below it (negative).
    float Ascent(float size) const;
    float Descent(float size) const;
    // Baseline to baseline.
    float LineHeight(float size) const;
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    // A glyph's bitmap box at a pixel size, relative to the pen on the
    // baseline, y growing downwards.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    Box BitmapBox(uint32_t codepoint, float pixelSize) const;
    // Renders a glyph's coverage into `out` (one byte a pixel).
    void Rasterise(uint32_t codepoint, float pixelSize, unsigned char* out, int width, int height, int stride) const;

    // The atlas for one pixel size, made on first use and kept.
    FontAtlas& Atlas(int pixelSize);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
