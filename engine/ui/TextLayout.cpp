/*
 * Breaks UTF-8 text into lines of pen positions, then turns them into aligned quads. Build decodes
 * the text, places glyphs word by word and closes a line at each break, keeping the font's line
 * metrics for later. AppendQuads and Height read what the last Build left, so Build comes first,
 * with the same font size that AppendQuads is given. Positions start at zero on each line;
 * alignment is added only when quads are made.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UIMesh.h"

namespace engine {

void TextLayout::Decode(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // The fallback: a bad lead byte or a broken sequence uses up one byte, and decoding
        // resumes at the next.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
            cp = ((c & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            len = 2;
            // A value that fits a shorter form is refused, yet both its bytes are consumed, giving
            // one replacement character.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c >> 4) == 0xE && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
            len = 3;
            // Besides overlong forms, this refuses surrogates, which are not characters on their
            // own.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c >> 3) == 0x1E && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80 &&
                   (p[i + 3] & 0xC0) == 0x80) {
            cp = ((c & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        out.push_back(cp);
        i += len;
    }
}

void TextLayout::AppendQuads(FontAtlas& atlas, float fontSize, Rect r, TextAnchor alignment, bool truncate, Color color,
                             UIMesh& out) const {
    if (fontSize <= 0) return;
    // Glyph bitmaps are in atlas pixels; k turns them into layout units.
    const float k = static_cast<float>(atlas.PixelSize()) / fontSize;
    const float fx = AnchorFractionX(alignment), fy = AnchorFractionFromTop(alignment);
    // y grows upwards. In a rectangle 100 high, text 40 high and centred starts 30 below the top;
    // text taller than the rectangle spills evenly past both edges.
    const float top = r.YMax() - (r.height - Height()) * fy;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        const float lineTop = top - lineAdvance_ * static_cast<float>(li);
        // The small margin keeps rounding from dropping a line that just fits. Later lines are
        // still tried, since with centred or lower text the ones skipped may be at the top.
        if (truncate && (lineTop > r.YMax() + 0.01f || lineTop - lineHeight_ < r.YMin() - 0.01f)) continue;
        const float baseline = lineTop - ascent_;
        const float x0 = r.XMin() + (r.width - line.width) * fx;
        for (size_t gi = line.first; gi < line.first + line.count; ++gi) {
            // Fetching a glyph can make a full atlas start over, which is why BuildMesh compares
            // generations afterwards.
            const FontAtlas::Glyph& g = atlas.Get(glyphs_[gi].codepoint);
            if (g.Empty()) continue;
            const float x = x0 + glyphs_[gi].x;
            // Glyph boxes count y downwards from the baseline, so y1 is the bottom edge and pairs
            // with v1.
            out.AddQuad({x + static_cast<float>(g.x0) / k, baseline - static_cast<float>(g.y1) / k},
                        {x + static_cast<float>(g.x1) / k, baseline - static_cast<float>(g.y0) / k}, {g.u0, g.v1},
                        {g.u1, g.v0}, color);
        }
    }
}

float TextLayout::Height() const {
    if (lines_.empty()) return 0;
    return lineHeight_ + lineAdvance_ * static_cast<float>(lines_.size() - 1);
}

void TextLayout::Build(const Font& font, std::string_view utf8, const Settings& s) {
    Decode(utf8, codepoints_);
    glyphs_.clear();
    lines_.clear();
    width_ = 0;
    lineHeight_ = font.LineHeight(s.fontSize);
    lineAdvance_ = lineHeight_ * s.lineSpacing;
    ascent_ = font.Ascent(s.fontSize);
    if (codepoints_.empty()) return;

    const size_t n = codepoints_.size();
    Line line;
    float pen = 0;
    float inkEnd = 0;  // where the last glyph other than a space ends
    bool hasInk = false;
    uint32_t prev = 0;
    // Clearing prev stops kerning across a break. Trailing spaces may remain as glyphs, but the
    // width ends at the last ink.
    auto finishLine = [&] {
        line.count = glyphs_.size() - line.first;
        line.width = hasInk ? inkEnd : 0.0f;
        width_ = std::max(width_, line.width);
        lines_.push_back(line);
        line = Line{glyphs_.size(), 0, 0};
        pen = inkEnd = 0;
        hasInk = false;
        prev = 0;
    };
    auto place = [&](uint32_t cp) {
        const float kern = prev ? font.Kerning(prev, cp, s.fontSize) : 0.0f;
        glyphs_.push_back({cp, pen + kern});
        pen += kern + font.Advance(cp, s.fontSize);
        if (cp != ' ') {
            inkEnd = pen;
            hasInk = true;
        }
        prev = cp;
    };

    size_t i = 0;
    while (i < n) {
        const uint32_t cp = codepoints_[i];
        // Skipped, so a CR LF pair makes one break.
        if (cp == '\r') {
            ++i;
            continue;
        }
        if (cp == '\n') {
            finishLine();
            ++i;
            continue;
        }
        // Spaces are placed without a width check and may hang past the edge; only a following
        // word can cause a wrap.
        if (cp == ' ') {
            place(cp);
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && codepoints_[j] != ' ' && codepoints_[j] != '\n' && codepoints_[j] != '\r') ++j;
        // Without ink on the line, moving the word down would gain nothing and leave an empty
        // line.
        if (s.wrap && hasInk) {
            float w = 0;
            // A copy, as measuring the word must not disturb the kerning state used to place it.
            uint32_t p = prev;
            for (size_t k = i; k < j; ++k) {
                w +=
                    (p ? font.Kerning(p, codepoints_[k], s.fontSize) : 0.0f) + font.Advance(codepoints_[k], s.fontSize);
                p = codepoints_[k];
            }
            // With a wrap width of 100 and the pen at 80, a word 25 wide reaches 105 and moves
            // down.
            if (pen + w > s.wrapWidth + 1e-3f) {
                // The word goes down to a new line; the spaces before it go.
                while (glyphs_.size() > line.first && glyphs_.back().codepoint == ' ') glyphs_.pop_back();
                finishLine();
            }
        }
        for (size_t k = i; k < j; ++k) {
            const uint32_t c = codepoints_[k];
            // Requiring ink puts at least one glyph on every line, so even a zero width moves
            // forward. At width 100, glyphs 30 wide break after the third.
            if (s.wrap && hasInk) {
                const float kern = prev ? font.Kerning(prev, c, s.fontSize) : 0.0f;
                // A word longer than the whole line breaks where it overflows.
                if (pen + kern + font.Advance(c, s.fontSize) > s.wrapWidth + 1e-3f) finishLine();
            }
            place(c);
        }
        i = j;
    }
    // Closes the last line; text ending in a line break therefore gets an empty line after it.
    finishLine();
}

}  // namespace engine
