#pragma once
// The GL ES 3.0 functions are the driver's, looked up through the window's
// context; the game itself links no GL library. Until Load has run every
// GL function does nothing and returns zero.

#include <string>
#include <vector>

namespace engine {

namespace gl_entry {
extern const int kCount;
extern const char* const kNames[];
extern void* table[];
// Calls made so far to each function (kNames order), and the bytes sent with
// them: buffers (glBufferData, glBufferSubData) and texture pixels.
extern unsigned long long calls[];
extern unsigned long long bufferBytes, textureBytes;
inline unsigned long long PixelBytes(int width, int height, unsigned format, unsigned type) {
    const unsigned long long texels = static_cast<unsigned long long>(width > 0 ? width : 0) *
                                      static_cast<unsigned long long>(height > 0 ? height : 0);
    int channels = 4;
    if (format == 0x1907 /* RGB */) channels = 3;
    else if (format == 0x1903 /* RED */ || format == 0x1906 /* ALPHA */ || format == 0x1909 /* LUMINANCE */)
        channels = 1;
    const int size = type == 0x1401 /* UNSIGNED_BYTE */ ? 1 : (type == 0x1406 /* FLOAT */ ? 4 : 2);
    return texels * static_cast<unsigned long long>(channels * size);
}
}  // namespace gl_entry

// What GL has been asked to do so far, for the benchmarks: every call, the
// calls that change state (switches, bindings, programs, blending, depth,
// culling, viewport, attribute layouts), and the bytes sent.
struct GlCounts {
    unsigned long long calls = 0, stateChanges = 0, bufferBytes = 0, textureBytes = 0;
};

class GlLibrary {
public:
    using Lookup = void* (*)(const char* name);
    // Looks every function up with `lookup` (a current context's). Returns
    // the names the driver lacks; those keep doing nothing.
    static std::vector<std::string> Load(Lookup lookup);
    // Zero on the page, which calls the browser's GL directly.
    static GlCounts Counts();
};

}  // namespace engine
