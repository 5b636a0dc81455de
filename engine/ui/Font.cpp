/*
 * Wraps a TrueType font read through stb_truetype: metrics, kerning, glyph boxes and bitmaps, plus
 * one atlas for each pixel size asked for. FromFile reads the bytes and hands them to FromBytes,
 * which checks them, sets up the font and fills the cache with common glyphs. Later queries go
 * from code point to glyph through that cache, then scale font units by emScale and the size
 * wanted. Default loads a built-in font through the resources and remembers it.
 */
#include "engine/ui/Font.h"

#include <map>
#include <unordered_map>

#include <fmt/format.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/data/Resources.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/FontCheck.h"

namespace engine {

struct Font::Impl {
    // stbtt_fontinfo points into this buffer instead of copying it, so the bytes must stay
    // unchanged for as long as the font is in use.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to pixels at size 1
    int ascent = 0, descent = 0, lineGap = 0;
    struct Glyph {
        int index;
        int advance;
    };
    // Mutable so that const queries can fill it. Characters the font lacks are kept too, with
    // index 0, so they are looked up only once.
    mutable std::unordered_map<uint32_t, Glyph> glyphs;
    std::map<int, std::unique_ptr<FontAtlas>> atlases;

    const Glyph& GlyphOf(uint32_t cp) const {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g{stbtt_FindGlyphIndex(&info, static_cast<int>(cp)), 0};
        // A map that names a glyph the font lacks shows the missing glyph.
        if (g.index < 0 || g.index >= info.numGlyphs) g.index = 0;
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g.index, &g.advance, &lsb);
        return glyphs.emplace(cp, g).first->second;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string& error) {
    auto font = std::make_unique<Font>();
    Impl& f = *font->impl_;
    f.bytes = std::move(bytes);
    // Comes before any stb_truetype call, because that library does not range check the offsets it
    // reads from a file.
    if (!FontCheck::Check(f.bytes.data(), f.bytes.size(), error)) {
        error = "a damaged font: " + error;
        return nullptr;
    }
    // Index 0 is the first font of a collection, or the only one in a plain file.
    const int offset = f.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, f.bytes.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    f.emScale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
    // Plain Latin letters, digits and signs start known, so a label first
    // shown in play (a score's digits) adds nothing to the cache.
    f.glyphs.reserve(128);
    // These are 95 characters, within the 128 reserved. GlyphOf reads info, so this has to follow
    // stbtt_InitFont.
    for (uint32_t cp = ' '; cp <= '~'; ++cp) f.GlyphOf(cp);
    return font;
}

std::unique_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string& error) {
    std::vector<unsigned char> bytes;
    if (std::string why; !ReadWholeFile(file, bytes, kAssetFileLimit, why)) {
        error = "the file " + why;
        return nullptr;
    }
    return FromBytes(std::move(bytes), error);
}

Font* Font::Default(bool bold) {
    // Kept as a reference: the resources may be unloaded and loaded again.
    static Ref<Font> cached[2];
    // The slot belongs to the cut asked for, not the one loaded: if bold fell back to regular,
    // bold requests keep getting regular while it stays loaded. When both fail nothing is cached,
    // so the next call tries again, but each cut is logged once.
    if (Font* f = cached[bold].Get()) return f;
    // A cut that cannot be loaded gives way to the other, so labels still
    // read; only when neither loads do they stay empty.
    static bool told[2] = {false, false};
    for (const bool cut : {bold, !bold}) {
        const char* path = cut ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
        try {
            Font* f = static_cast<Font*>(Resources::LoadPath(path, TypeInfoOf<Font>()));
            cached[bold] = f;
            return f;
        } catch (const std::exception& ex) {
            if (!told[cut]) {
                told[cut] = true;
                Log::Error(fmt::format("The font {} cannot be loaded, so labels use the other cut or stay empty: {}",
                                       path, ex.what()));
            }
        }
    }
    return nullptr;
}

float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->emScale * size; }
float Font::Descent(float size) const { return static_cast<float>(impl_->descent) * impl_->emScale * size; }
// Descent is normally negative, below the baseline, so subtracting it adds to the height. With
// 2000 units to the em, ascent 1800, descent -500 and gap 100 make 2400 units, or 24 pixels at
// size 20.
float Font::LineHeight(float size) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->emScale * size;
}

float Font::Advance(uint32_t codepoint, float size) const {
    return static_cast<float>(impl_->GlyphOf(codepoint).advance) * impl_->emScale * size;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    const int a = impl_->GlyphOf(left).index, b = impl_->GlyphOf(right).index;
    // Glyph 0 is the missing glyph, which has no meaningful pair spacing.
    if (a == 0 || b == 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a, b)) * impl_->emScale * size;
}

bool Font::HasGlyph(uint32_t codepoint) const { return impl_->GlyphOf(codepoint).index != 0; }

// Pixels relative to the pen position on the baseline, with y growing downward, so y0 is negative
// for a glyph that rises above it.
Font::Box Font::BitmapBox(uint32_t codepoint, float pixelSize) const {
    Box b;
    const float s = impl_->emScale * pixelSize;
    stbtt_GetGlyphBitmapBox(&impl_->info, impl_->GlyphOf(codepoint).index, s, s, &b.x0, &b.y0, &b.x1, &b.y1);
    return b;
}

// Use the same pixelSize as for BitmapBox: the bitmap starts at that box's top left corner, and
// its width and height are the box's. Rows in out lie stride bytes apart.
void Font::Rasterise(uint32_t codepoint, float pixelSize, unsigned char* out, int width, int height, int stride) const {
    const float s = impl_->emScale * pixelSize;
    stbtt_MakeGlyphBitmap(&impl_->info, out, width, height, stride, s, s, impl_->GlyphOf(codepoint).index);
}

FontAtlas& Font::Atlas(int pixelSize) {
    // Indexing adds an empty slot for a new size, filled just below. Atlases are held by pointer
    // and not removed, so a returned reference lasts as long as the font.
    auto& slot = impl_->atlases[pixelSize];
    if (!slot) slot = std::make_unique<FontAtlas>(*this, pixelSize);
    return *slot;
}

}  // namespace engine
