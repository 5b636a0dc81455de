#pragma once
// Lines and pen positions of a text at a font size, before any alignment:
// UTF-8 in, words wrapped at a width when asked, explicit line breaks kept.
// Widths leave out trailing spaces. Reused buffers: laying out the same
// label again allocates nothing.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;
class FontAtlas;
class UIMesh;

class TextLayout {
public:
    struct Settings {
        float fontSize = 14;
        float lineSpacing = 1;
        bool wrap = false;
        float wrapWidth = 0;
    };
    struct Glyph {
        uint32_t codepoint;
        float x;  // pen position from the start of its line
    };
    struct Line {
        size_t first = 0, count = 0;  // into Glyphs()
        float width = 0;
    };

    void Build(const Font& font, std::string_view utf8, const Settings& settings);

    const std::vector<Glyph>& Glyphs() const { return glyphs_; }
    const std::vector<Line>& Lines() const { return lines_; }
    // The widest line.
    float Width() const { return width_; }
    // Every line, each a full line height apart (times the line spacing).
    float Height() const;
    float LineAdvance() const { return lineAdvance_; }
    float Ascent() const { return ascent_; }

    // Quads of the laid-out glyphs aligned in `rect` (same units as the font
    // size), from an atlas whose pixel size may differ from the font size.
    // With `truncate`, lines that do not fit inside the rectangle are left out.
    void AppendQuads(FontAtlas& atlas, float fontSize, Rect rect, TextAnchor alignment, bool truncate, Color color,
                     UIMesh& out) const;

    // Decodes UTF-8; malformed bytes become U+FFFD.
    static void Decode(std::string_view utf8, std::vector<uint32_t>& out);

private:
    std::vector<uint32_t> codepoints_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    float width_ = 0;
    float lineHeight_ = 0;
    float lineAdvance_ = 0;
    float ascent_ = 0;
};

}  // namespace engine
