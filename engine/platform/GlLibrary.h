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
}  // namespace gl_entry

class GlLibrary {
public:
    using Lookup = void* (*)(const char* name);
    // Looks every function up with `lookup` (a current context's). Returns
    // the names the driver lacks; those keep doing nothing.
    static std::vector<std::string> Load(Lookup lookup);
};

}  // namespace engine
