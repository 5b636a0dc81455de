#pragma once
// The tables of a TrueType font, checked before the rasteriser reads them.
// The rasteriser trusts every offset and count in the file; this walks the
// same tables it walks (the table directory, cmap, head, hhea, hmtx, maxp,
// loca, every glyph outline, kern and the pair kerning of GPOS) and answers
// whether each of its reads lies inside the file. A font that passes can be
// drawn whole; one that fails is refused with the table that is wrong.

#include <cstddef>
#include <string>

namespace engine {

class FontCheck {
public:
    // True when the rasteriser may read the font; otherwise false, and
    // `error` names the table and what is wrong with it.
    static bool Check(const unsigned char* data, size_t size, std::string& error);
};

}  // namespace engine
