/*
 * Fills the table of GL entry points by name and adds up the per-function call counters kept
 * beside it. Load and Counts share the gl_entry arrays, where one index stands for the same
 * function in the names, the pointers and the counters, so their order must stay in step. Counts
 * only reads, so its totals keep running from call to call.
 */
#include "engine/platform/GlLibrary.h"

// The browser links WebGL in; the entry points are the desktop's.
#ifndef __EMSCRIPTEN__

#include <cstring>

namespace engine {

namespace {
// Matches by prefix, so "glBind" takes in glBindTexture and glBindBuffer alike, while glDrawArrays
// matches nothing and counts as a plain call.
bool ChangesState(const char* name) {
    static const char* const kPrefixes[] = {"glEnable",
                                            "glDisable",
                                            "glBind",
                                            "glUseProgram",
                                            "glBlend",
                                            "glDepth",
                                            "glCullFace",
                                            "glFrontFace",
                                            "glViewport",
                                            "glScissor",
                                            "glColorMask",
                                            "glVertexAttribPointer",
                                            "glVertexAttribDivisor",
                                            "glActiveTexture",
                                            "glPixelStorei",
                                            "glStencil"};
    for (const char* p : kPrefixes) {
        if (std::strncmp(name, p, std::strlen(p)) == 0) return true;
    }
    return false;
}
}  // namespace

GlCounts GlLibrary::Counts() {
    // Sorted once, on the first call, because the names are fixed; later calls only index the
    // result instead of comparing strings again.
    static const std::vector<bool> state = [] {
        std::vector<bool> s(static_cast<size_t>(gl_entry::kCount));
        for (int i = 0; i < gl_entry::kCount; ++i) s[size_t(i)] = ChangesState(gl_entry::kNames[i]);
        return s;
    }();
    GlCounts c;
    // Five glBindTexture and three glDrawArrays calls give calls = 8 and stateChanges = 5.
    for (int i = 0; i < gl_entry::kCount; ++i) {
        c.calls += gl_entry::calls[i];
        if (state[size_t(i)]) c.stateChanges += gl_entry::calls[i];
    }
    c.bufferBytes = gl_entry::bufferBytes;
    c.textureBytes = gl_entry::textureBytes;
    return c;
}

std::vector<std::string> GlLibrary::Load(Lookup lookup) {
    std::vector<std::string> missing;
    for (int i = 0; i < gl_entry::kCount; ++i) {
        // A failed lookup stores null over whatever the slot held, and the loop goes on, so one
        // pass reports every missing name.
        gl_entry::table[i] = lookup(gl_entry::kNames[i]);
        if (!gl_entry::table[i]) missing.emplace_back(gl_entry::kNames[i]);
    }
    return missing;
}

}  // namespace engine

#endif
