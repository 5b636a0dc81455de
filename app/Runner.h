#pragma once
#include "app/Options.h"

#include <filesystem>

// Next to the executable (an unpacked archive, the build tree), or where
// `make install` puts them; OCTAROLL_ASSETS wins.
std::filesystem::path AssetsDir();

// Sets up the engine and its systems for the options and plays. Returns the
// process exit status.
int RunGame(const Options& opt);

// A closing game has saved what it keeps; the window, the GL driver and the
// libraries' own teardown are left to the system, so the process ends within
// a few milliseconds of its last frame. Sanitizer builds tear everything
// down, so their leak checks keep their meaning.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kExitLeavesTeardownToTheSystem = false;
#else
inline constexpr bool kExitLeavesTeardownToTheSystem = true;
#endif
