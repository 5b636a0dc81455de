/*
 * Opens SDL at run time and defines SDL's functions under their own names, so code written against
 * the SDL header links without the library and a program that never calls SDL never loads it. The
 * first Load, Require or forwarded call opens the library, and the outcome, good or bad, is kept
 * for the rest of the process. Each forwarder looks up its real function through Require on its
 * first call and reuses that pointer afterwards. Load reports a missing library to its caller,
 * while Require ends the process, so code that can do without SDL has to ask Load before its first
 * SDL call. In a browser build the three methods are fixed answers and no forwarders are defined.
 */
#include "engine/platform/SdlLibrary.h"

#ifndef __EMSCRIPTEN__

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

// Outcome of the single load attempt. Either handle is set and error is empty, or handle is null
// and error says why.
struct Library {
    // Not passed to dlclose here: the forwarders keep function pointers into the library, which
    // would dangle once it was unloaded.
    void* handle = nullptr;
    std::string error;
};

// Becomes true when a load begins, not when it succeeds. It lets SdlLibrary::Loaded answer without
// causing a load itself.
std::atomic<bool> g_tried{false};

// Makes the load attempt on the first call and returns the same result on every later one. A
// failure is final too: call_once has completed, so a library installed while the process runs is
// not picked up.
const Library& Loaded() {
    static Library lib;
    static std::once_flag once;
    // Threads arriving during the load wait here until it is over, so none of them sees a
    // half-filled result. RTLD_NOW makes unresolved symbols fail the load at this point instead of
    // at some later call.
    std::call_once(once, [] {
        // Set before dlopen, so a thread that sees true either waits in call_once for the attempt
        // in progress or finds it finished.
        g_tried.store(true);
        // Local: nothing else in the process binds to SDL's names by accident.
        lib.handle = dlopen(SdlLibrary::kFile, RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            // Read straight after the failed dlopen, since another dl call could replace or clear
            // the message. dlerror may return null, and building a string from null is undefined,
            // hence the fallback text.
            const char* why = dlerror();
            lib.error = std::string("cannot load ") + SdlLibrary::kFile + ": " + (why ? why : "unknown error");
        }
    });
    return lib;
}

// For failures a forwarder cannot hand back, as its signature is SDL's own. Being noreturn, it
// lets Require carry on below its checks with pointers known to be non-null. abort runs no
// destructors or atexit handlers.
[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "octaroll: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

bool SdlLibrary::Load(std::string& error) {
    // The qualifier is needed: inside a member, plain Loaded would name SdlLibrary::Loaded, which
    // returns a bool and does not load.
    const Library& lib = engine::Loaded();
    // Overwrites whatever the caller had there, and leaves it empty on success.
    error = lib.error;
    return lib.handle != nullptr;
}

// The order matters: with g_tried false the && stops early, so asking never opens the library. A
// failed attempt gives true for the flag but a null handle, hence false.
bool SdlLibrary::Loaded() { return g_tried.load() && engine::Loaded().handle != nullptr; }

// Loads the library if that has not happened yet. Never returns null in this build; a missing
// library or function ends the process with a message.
void* SdlLibrary::Require(const char* function) {
    const Library& lib = engine::Loaded();
    if (!lib.handle) Die(lib.error);
    // Searches through the handle, not the whole process, where the forwarder of the same name
    // could be found and would then call itself.
    void* fn = dlsym(lib.handle, function);
    if (!fn) Die(std::string(kFile) + " has no " + function);
    return fn;
}

}  // namespace engine

// Every SDL function the game, its tests and its benchmarks call. A call to
// one not listed here fails at link time: add it here.
#define OCTAROLL_SDL_FUNCTIONS(X)                                                                                      \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags))                                                                 \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                                                \
    X(const char*, SDL_GetError, (void), ())                                                                           \
    X(char*, SDL_getenv, (const char* name), (name))                                                                   \
    X(const char*, SDL_GetHint, (const char* name), (name))                                                            \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))                                     \
    X(SDL_bool, SDL_SetHintWithPriority, (const char* name, const char* value, SDL_HintPriority priority),             \
      (name, value, priority))                                                                                         \
    X(SDL_bool, SDL_ResetHint, (const char* name), (name))                                                             \
    X(Uint64, SDL_GetPerformanceCounter, (void), ())                                                                   \
    X(Uint64, SDL_GetPerformanceFrequency, (void), ())                                                                 \
    X(Uint32, SDL_GetTicks, (void), ())                                                                                \
    X(void, SDL_Delay, (Uint32 ms), (ms))                                                                              \
    X(int, SDL_PollEvent, (SDL_Event * event), (event))                                                                \
    X(int, SDL_PushEvent, (SDL_Event * event), (event))                                                                \
    X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                                              \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                    \
      (title, x, y, w, h, flags))                                                                                      \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                                        \
    X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))                                                        \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                                  \
    X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                                    \
    X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))                              \
    X(void, SDL_GL_ResetAttributes, (void), ())                                                                        \
    X(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))                                           \
    X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))                                            \
    X(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))                                                  \
    X(void*, SDL_GL_GetProcAddress, (const char* proc), (proc))                                                        \
    X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))                             \
    X(int, SDL_GL_SetSwapInterval, (int interval), (interval))                                                         \
    X(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))                                                        \
    X(const char*, SDL_GetCurrentAudioDriver, (void), ())                                                              \
    X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                                          \
      (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes), \
      (device, iscapture, desired, obtained, allowed_changes))                                                         \
    X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))                              \
    X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))                                                      \
    X(SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode))                                  \
    X(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))                                        \
    X(SDL_AudioSpec*, SDL_LoadWAV_RW,                                                                                  \
      (SDL_RWops * src, int freesrc, SDL_AudioSpec* format, Uint8** audio_buf, Uint32* audio_len),                     \
      (src, freesrc, format, audio_buf, audio_len))                                                                    \
    X(void, SDL_FreeWAV, (Uint8 * audio_buf), (audio_buf))                                                             \
    X(int, SDL_BuildAudioCVT,                                                                                          \
      (SDL_AudioCVT * cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate, SDL_AudioFormat dst_format,   \
       Uint8 dst_channels, int dst_rate),                                                                              \
      (cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))                                   \
    X(int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt))                                                              \
    X(Uint32, SDL_RegisterEvents, (int numevents), (numevents))                                                        \
    X(void, SDL_DisableScreenSaver, (void), ())                                                                        \
    X(void, SDL_EnableScreenSaver, (void), ())                                                                         \
    X(int, SDL_GetNumTouchDevices, (void), ())                                                                         \
    X(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))                                          \
    X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))                             \
    X(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))                          \
    X(SDL_GameController*, SDL_GameControllerFromInstanceID, (SDL_JoystickID joyid), (joyid))                          \
    X(int, SDL_GameControllerRumble,                                                                                   \
      (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble, Uint16 high_frequency_rumble,                 \
       Uint32 duration_ms),                                                                                            \
      (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms))                                      \
    X(int, SDL_JoystickAttachVirtualEx, (const SDL_VirtualJoystickDesc* desc), (desc))                                 \
    X(int, SDL_JoystickDetachVirtual, (int device_index), (device_index))                                              \
    X(int, SDL_JoystickSetVirtualButton, (SDL_Joystick * joystick, int button, Uint8 value),                           \
      (joystick, button, value))                                                                                       \
    X(int, SDL_JoystickSetVirtualAxis, (SDL_Joystick * joystick, int axis, Sint16 value), (joystick, axis, value))     \
    X(SDL_Joystick*, SDL_JoystickFromInstanceID, (SDL_JoystickID instance_id), (instance_id))                          \
    X(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))

// For example, X(Uint32, SDL_GetTicks, (void), ()) becomes a C function SDL_GetTicks that asks
// Require for "SDL_GetTicks" and returns real(). The pointer type comes from the header's
// declaration, and a list entry that disagrees with that declaration does not compile. The static
// is initialised once, even when threads race, so later calls skip dlsym. Returning a void
// expression is legal, so one body serves void functions too.
#define OCTAROLL_SDL_FORWARD(ret, name, params, args)                                                     \
    extern "C" ret SDLCALL name params {                                                                  \
        static const auto real = reinterpret_cast<decltype(&::name)>(engine::SdlLibrary::Require(#name)); \
        return real args;                                                                                 \
    }
// Expanded outside the namespace, so that each definition matches the global C declaration in
// SDL's header.
OCTAROLL_SDL_FUNCTIONS(OCTAROLL_SDL_FORWARD)

#else  // the browser links SDL in

namespace engine {
// Cannot fail here, but still clears error, so callers see the same result as after a successful
// load.
bool SdlLibrary::Load(std::string& error) {
    error.clear();
    return true;
}
bool SdlLibrary::Loaded() { return true; }
// No forwarders exist in this build, so unlike the other version this one returns null and callers
// must not call through the result.
void* SdlLibrary::Require(const char*) { return nullptr; }
}  // namespace engine

#endif
