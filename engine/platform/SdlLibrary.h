#pragma once
// SDL2 is loaded when the game first needs it (a window, a sound device),
// not when the process starts: a headless run never maps SDL nor the
// display, sound and input libraries SDL brings along. The engine calls
// SDL's functions as usual; ours, of the same names, load the library and
// pass the call on.

#include <string>

namespace engine {

class SdlLibrary {
public:
    // The library's file, as the dynamic loader looks it up.
    static constexpr const char* kFile = "libSDL2-2.0.so.0";

    // Loads SDL once. Returns false and says why when it cannot be loaded;
    // later calls give the same answer.
    static bool Load(std::string& error);
    // Whether SDL is in the process now (asking does not load it).
    static bool Loaded();
    // SDL's own function of that name. Loads the library first; a missing
    // library or function ends the process with a message, so callers that
    // must cope with a machine without SDL call Load first.
    static void* Require(const char* function);
};

}  // namespace engine
