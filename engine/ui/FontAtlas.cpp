/*
 * Caches glyph boxes and uvs per code point, rendering coverage onto the shared page when a slot
 * is new or its page generation has passed.
 */
#include "engine/ui/FontAtlas.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

FontAtlas::FontAtlas(const Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {}

unsigned FontAtlas::Generation() const { return UIAtlas::Shared().Generation(); }

const FontAtlas::Glyph& FontAtlas::Get(uint32_t codepoint) {
    UIAtlas& page = UIAtlas::Shared();
    auto it = slots_.find(codepoint);
    // An empty glyph such as a space owns no room on the page, so a new generation does not void
    // it.
    if (it != slots_.end() && (it->second.glyph.Empty() || it->second.generation == page.Generation()))
        return it->second.glyph;
    if (it == slots_.end()) it = slots_.emplace(codepoint, Slot{}).first;
    Slot& slot = it->second;
    Glyph& g = slot.glyph;
    const Font::Box b = font_.BitmapBox(codepoint, static_cast<float>(pixelSize_));
    g = {b.x0, b.y0, b.x1, b.y1};
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w <= 0 || h <= 0) return g;
    // A clear rim of white around the coverage, so filtering at the edge
    // fades the glyph out and never reads a neighbour.
    UIAtlas::Place p;
    // The rim is one pixel a side: a 10 x 12 glyph reserves 12 x 14.
    if (!page.Reserve(w + 2, h + 2, p)) {
        // Larger than the whole page: kept as an empty glyph.
        g.x1 = g.x0;
        g.y1 = g.y0;
        return g;
    }
    // When the page cannot be drawn to, the pixels are skipped but the uvs are still filled in.
    if (page.Drawable()) {
        coverage_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        font_.Rasterise(codepoint, static_cast<float>(pixelSize_), coverage_.data(), w, h, w);
        const size_t stride = static_cast<size_t>(w + 2) * 4;
        // White everywhere with coverage in alpha alone, so a vertex colour can tint the glyph.
        rgba_.assign(stride * static_cast<size_t>(h + 2), 255);
        for (int x = 0; x < w + 2; ++x) {
            rgba_[static_cast<size_t>(x) * 4 + 3] = 0;
            rgba_[static_cast<size_t>(h + 1) * stride + static_cast<size_t>(x) * 4 + 3] = 0;
        }
        for (int y = 0; y < h; ++y) {
            unsigned char* row = &rgba_[static_cast<size_t>(y + 1) * stride];
            row[3] = 0;
            row[static_cast<size_t>(w + 1) * 4 + 3] = 0;
            const unsigned char* cov = &coverage_[static_cast<size_t>(y) * static_cast<size_t>(w)];
            for (int x = 0; x < w; ++x) row[static_cast<size_t>(x + 1) * 4 + 3] = cov[x];
        }
        page.Write(p, w + 2, h + 2, rgba_.data());
    }
    const float s = static_cast<float>(page.Size());
    // The uvs skip the rim: a 10 pixel wide glyph placed at x = 30 spans 31 to 41, divided by the
    // page size.
    g.u0 = static_cast<float>(p.x + 1) / s;
    g.v0 = static_cast<float>(p.y + 1) / s;
    g.u1 = static_cast<float>(p.x + 1 + w) / s;
    g.v1 = static_cast<float>(p.y + 1 + h) / s;
    // Stamped after Reserve, so a page that started over during that call would be counted.
    slot.generation = page.Generation();
    return g;
}

}  // namespace engine
