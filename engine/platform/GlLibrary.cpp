#include "engine/platform/GlLibrary.h"

// The browser links WebGL in; the entry points are the desktop's.
#ifndef __EMSCRIPTEN__

namespace engine {

std::vector<std::string> GlLibrary::Load(Lookup lookup) {
    std::vector<std::string> missing;
    for (int i = 0; i < gl_entry::kCount; ++i) {
        gl_entry::table[i] = lookup(gl_entry::kNames[i]);
        if (!gl_entry::table[i]) missing.emplace_back(gl_entry::kNames[i]);
    }
    return missing;
}

}  // namespace engine

#endif
