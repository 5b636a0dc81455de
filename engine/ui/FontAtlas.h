#pragma once
// Glyph bitmaps of one font at one pixel size, packed in rows into a single
// coverage image. Glyphs are rendered the first time they are asked for; when
// the image is full it grows, and past its largest size it starts over. Both
// change the uvs handed out before, which the generation number tells.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

class FontAtlas {
public:
    struct Glyph {
        // Bitmap box relative to the pen on the baseline, y growing downwards.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };

    FontAtlas(const Font& font, int pixelSize);

    const Glyph& Get(uint32_t codepoint);
    int PixelSize() const { return pixelSize_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<unsigned char>& Pixels() const { return pixels_; }
    // Bumped when earlier uvs stop being valid.
    unsigned Generation() const { return generation_; }
    // Bumped whenever the pixels change.
    unsigned Version() const { return version_; }

    static constexpr int kMaxSize = 2048;

    // Kept by the renderer: the texture made from this atlas, the GL
    // context it belongs to and the version it holds.
    unsigned texture = 0;
    unsigned textureContext = 0;
    unsigned uploadedVersion = 0;

private:
    bool Place(int w, int h, int& x, int& y);
    void Grow();
    void Reset();
    void RecomputeUVs();

    struct Slot {
        Glyph glyph;
        int x = 0, y = 0;  // where the bitmap sits in the image
    };
    const Font& font_;
    int pixelSize_;
    int width_ = 256, height_ = 256;
    std::vector<unsigned char> pixels_;
    std::unordered_map<uint32_t, Slot> slots_;
    int cursorX_ = 1, cursorY_ = 1, rowHeight_ = 0;
    unsigned generation_ = 1;
    unsigned version_ = 1;
};

}  // namespace engine
