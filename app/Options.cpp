#include "app/Options.h"

#include <CLI/CLI.hpp>

#include "app/OptionChecks.h"

void AddGameOptions(CLI::App& app, Options& opt) {
    app.add_flag("--headless", opt.headless, "Run without a window, a GPU or a sound card");
    app.add_option("--frames", opt.frames, "Stop after N frames (0: play until closed)")
        ->type_name("N")
        ->check(option_checks::FrameNumber());
    app.add_option("--dt", opt.dt, "Fixed frame time in seconds (headless default 1/120)")
        ->type_name("SECONDS")
        ->check(option_checks::NumberWithin(0.0001, 0.1, "seconds"));
    app.add_option("--seed", opt.seed, "Seed of the shared random generator")
        ->type_name("N")
        ->check(option_checks::Seed())
        ->each([&](const std::string&) { opt.seedGiven = true; });
    app.add_option("--data-dir", opt.dataDir, "Where the preference store lives")
        ->type_name("DIR")
        ->check(option_checks::NotEmpty());
    app.add_option("--scene", opt.scene, "Start in this scene (name or path) instead of build index 0")
        ->type_name("NAME")
        ->check(option_checks::NotEmpty());
    app.add_option("--window", opt.window, "Window size in pixels")
        ->type_name("WxH")
        ->check(option_checks::NotEmpty())
        ->capture_default_str();
    app.add_flag("--fullscreen", opt.fullscreen, "Start in full screen (F11 toggles)");
    app.add_option("--screenshot", opt.screenshot, "Write the last frame to a PNG at exit")
        ->type_name("FILE.png")
        ->check(option_checks::PngFile());
    app.add_option("--safe-area", opt.safeArea, "Simulate a notch: the safe area in pixels")
        ->type_name("x,y,w,h")
        ->check(option_checks::NotEmpty());
    app.add_flag("--autoplay", opt.autoplay, "Play as a good player would (attract mode, soak tests)");
    app.add_option("--autoplay-miss-every", opt.autoplayMissEvery,
                   "With --autoplay: miss on purpose when the score reaches a multiple of N")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    app.add_option_function<std::vector<std::string>>(
           "--tap-at",
           [&opt](const std::vector<std::string>& lists) {
               for (const auto& list : lists) option_checks::AppendTaps(list, opt.tapAt);
           },
           "Press the pointer at these frames: at the centre, or FRAME@X,Y in pixels from the top-left (fractions "
           "of the screen when both are at most 1)")
        ->type_name("F1,F2@X,Y,...")
        ->check(option_checks::TapList());
    app.add_option_function<std::vector<std::string>>(
           "--key-at",
           [&opt](const std::vector<std::string>& lists) {
               for (const auto& list : lists) option_checks::AppendKeys(list, opt.keyAt);
           },
           "Give the game a key's command at these frames: press (Space, Enter, a pad's A), back (Esc, B), pause "
           "(a pad's Start), up, down, left, right, next (Tab), previous (Shift+Tab)")
        ->type_name("F1:KEY,...")
        ->check(option_checks::KeyList());
    app.add_flag("--summary", opt.summary, "Print one JSON line about the run at exit");
    app.add_option("--record", opt.record, "Write the run's replay to FILE at exit (a few kilobytes)")
        ->type_name("FILE")
        ->check(option_checks::NotEmpty());
    app.add_option("--replay", opt.replay,
                   "Play back a replay exactly, on a private copy of its preferences (headless or in a window)")
        ->type_name("FILE")
        ->check(option_checks::NotEmpty());
    app.add_option("--ads", opt.ads, "Ad stand-in settings, e.g. fill=0.8,latency=200,showfail=0,reward=1")
        ->type_name("SETTINGS")
        ->check(option_checks::NotEmpty());
    app.add_option("--language", opt.language,
                   "Play in this language: en, de, fr, es, pt, it, ru or tr (default: the system's)")
        ->type_name("CODE")
        ->check(option_checks::NotEmpty());
    app.add_option("--notifications", opt.notifications,
                   "Notification stand-in settings: ask, allow, deny, dont-ask-again, pending or blocked, "
                   "and latency=MS (default: ask in a window, deny headless)")
        ->type_name("SETTINGS")
        ->check(option_checks::NotEmpty());
    app.add_flag("--opened-from-notification", opt.openedFromNotification,
                 "Start as if the player had tapped a reminder");
    app.add_flag("--quiet", opt.quiet, "No log lines on the console");
    app.add_flag("--verbose", opt.verbose, "Debug lines on the console too: the platform's own (--quiet wins)");
    app.add_option("--counters", opt.counters, "Every N frames, print the engine's counters as a JSON line")
        ->type_name("N")
        ->check(option_checks::FrameNumber());
    app.add_flag("--stats", opt.stats, "Print frame-time percentiles, draw calls and allocations per frame at exit");
    app.add_option("--msaa", opt.msaa, "Multisampling in a window: samples per pixel (0, 2, 4 or 8)")
        ->type_name("N")
        ->check(option_checks::NotEmpty())
        ->check(CLI::IsMember({0, 2, 4, 8}))
        ->capture_default_str();
}
