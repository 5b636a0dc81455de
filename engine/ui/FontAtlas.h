#pragma once
// The glyphs of one font at one pixel size, each rendered the first time it
// is asked for onto the UI's shared page (UIAtlas). When that page starts
// over, the uvs handed out before are void, which the generation tells;
// a glyph asked for again is then rendered again.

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
    // Bumped when earlier uvs stop being valid.
    unsigned Generation() const;

private:
    struct Slot {
        Glyph glyph;
        unsigned generation = 0;  // of the page it sits on
    };
    const Font& font_;
    int pixelSize_;
    std::unordered_map<uint32_t, Slot> slots_;
    std::vector<unsigned char> coverage_;
    std::vector<unsigned char> rgba_;
};

}  // namespace engine
