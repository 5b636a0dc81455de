#pragma once
#include <string>
#include <vector>

#include "app/OptionChecks.h"

namespace cli {
class Command;
}

// What the command line can change. The defaults live here.
struct Options {
    bool headless = false;
    long long frames = 0;  // 0: until the player quits
    double dt = 0;         // 0: 1/120 headless, the clock in a window
    bool seedGiven = false;
    unsigned long long seed = 0;
    std::string dataDir;  // empty: $XDG_DATA_HOME/octaroll or ~/.local/share/octaroll
    std::string scene;    // empty: build index 0
    std::string window = "540x960";
    bool fullscreen = false;
    std::string screenshot;
    std::string safeArea;  // x,y,w,h in pixels
    bool autoplay = false;
    int autoplayMissEvery = 0;  // > 0: the bot misses when the score reaches a multiple of it
    std::vector<option_checks::Tap> tapAt;
    std::vector<option_checks::Key> keyAt;
    bool summary = false;
    std::string record;         // write the run's replay here at exit
    std::string replay;         // play this replay instead of a new run
    std::string ads;            // the ad stand-in's settings
    std::string language;       // empty: the system language
    std::string notifications;  // the notification stand-in's settings
    bool openedFromNotification = false;
    bool quiet = false;
    bool verbose = false;    // debug lines too: what means nothing on this platform
    long long counters = 0;  // every N frames a line of engine counters (soak runs)
    bool stats = false;
    // Samples per pixel in a window. None by default: on the machines measured
    // 4x cost three times the CPU of a frame and 20 MiB more memory.
    int msaa = 0;
};

void AddGameOptions(cli::Command& app, Options& opt);
