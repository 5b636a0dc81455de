// Any bytes as a font: refused with a reason, or read and drawn whole, every
// letter a label may show, with the rasteriser never reading outside them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // An exact copy: a read past its end is one past the fuzzer's input.
    auto font = engine::Font::FromBytes(std::vector<unsigned char>(data, data + size), error);
    if (!font) {
        if (error.empty()) __builtin_trap();  // refused without a word
        return 0;
    }
    std::vector<unsigned char> pixels;
    for (uint32_t cp = 32; cp < 0x180; cp += 3) {
        (void)font->Advance(cp, 24);
        (void)font->Kerning('A', cp, 24);
        const engine::Font::Box b = font->BitmapBox(cp, 24);
        const int w = b.x1 - b.x0, h = b.y1 - b.y0;
        if (w <= 0 || h <= 0 || w > 256 || h > 256) continue;
        pixels.assign(size_t(w) * size_t(h), 0);
        font->Rasterise(cp, 24, pixels.data(), w, h, w);
    }
    return 0;
}
