#include "engine/ui/FontAtlas.h"

#include <algorithm>

#include "engine/ui/Font.h"

namespace engine {

namespace {
constexpr int kPad = 1;  // empty pixels between glyphs, so filtering never bleeds
}

FontAtlas::FontAtlas(const Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {
    while (width_ < kMaxSize && width_ < pixelSize * 8) {
        width_ *= 2;
        height_ *= 2;
    }
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (cursorX_ + w + kPad > width_) {
        cursorX_ = kPad;
        cursorY_ += rowHeight_ + kPad;
        rowHeight_ = 0;
    }
    if (cursorY_ + h + kPad > height_ || w + 2 * kPad > width_) return false;
    x = cursorX_;
    y = cursorY_;
    cursorX_ += w + kPad;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

void FontAtlas::Grow() {
    // Doubling keeps every placed bitmap where it is; only the uvs change.
    const int w = width_ * 2, h = height_ * 2;
    std::vector<unsigned char> bigger(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int row = 0; row < height_; ++row) {
        std::copy_n(pixels_.begin() + row * width_, width_, bigger.begin() + row * w);
    }
    pixels_.swap(bigger);
    // The open row may now run further right; rows below start after it.
    width_ = w;
    height_ = h;
    RecomputeUVs();
    ++generation_;
    ++version_;
}

void FontAtlas::Reset() {
    slots_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    cursorX_ = cursorY_ = kPad;
    rowHeight_ = 0;
    ++generation_;
    ++version_;
}

void FontAtlas::RecomputeUVs() {
    const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
    for (auto& [cp, slot] : slots_) {
        Glyph& g = slot.glyph;
        g.u0 = static_cast<float>(slot.x) / fw;
        g.v0 = static_cast<float>(slot.y) / fh;
        g.u1 = static_cast<float>(slot.x + g.x1 - g.x0) / fw;
        g.v1 = static_cast<float>(slot.y + g.y1 - g.y0) / fh;
    }
}

const FontAtlas::Glyph& FontAtlas::Get(uint32_t codepoint) {
    if (auto it = slots_.find(codepoint); it != slots_.end()) return it->second.glyph;
    Slot slot;
    const Font::Box b = font_.BitmapBox(codepoint, static_cast<float>(pixelSize_));
    slot.glyph.x0 = b.x0;
    slot.glyph.y0 = b.y0;
    slot.glyph.x1 = b.x1;
    slot.glyph.y1 = b.y1;
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        while (!Place(w, h, x, y)) {
            if (width_ < kMaxSize) Grow();
            else if (!slots_.empty()) Reset();
            else {
                // Larger than the whole atlas: kept as an empty glyph.
                slot.glyph.x1 = slot.glyph.x0;
                slot.glyph.y1 = slot.glyph.y0;
                return slots_.emplace(codepoint, slot).first->second.glyph;
            }
        }
        slot.x = x;
        slot.y = y;
        font_.Rasterise(codepoint, static_cast<float>(pixelSize_), &pixels_[static_cast<size_t>(y) * width_ + x], w, h,
                        width_);
        const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
        slot.glyph.u0 = static_cast<float>(x) / fw;
        slot.glyph.v0 = static_cast<float>(y) / fh;
        slot.glyph.u1 = static_cast<float>(x + w) / fw;
        slot.glyph.v1 = static_cast<float>(y + h) / fh;
        ++version_;
    }
    return slots_.emplace(codepoint, slot).first->second.glyph;
}

}  // namespace engine
