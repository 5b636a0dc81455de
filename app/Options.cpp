/*
 * Declares the game's command-line switches and ties each one to a field of a single Options
 * object. A flag hands its bool to the parser, while a value wrapped by Into is checked first and
 * stored only when the check returns an empty message, so a refused text does not reach its field.
 * The callbacks keep references into that object, so it must stay alive and in place until parsing
 * is over. The window size and safe area are only tested for being non-empty here; RunGame reads
 * their format later.
 */
#include "app/Options.h"

#include "app/CommandLine.h"
#include "app/OptionChecks.h"

void AddGameOptions(cli::Command& app, Options& opt) {
    using namespace option_checks;
    app.Flag("--headless", opt.headless, "Run without a window, a GPU or a sound card");
    // Giving 0 is the same as leaving the option out, since 0 is also the default.
    app.Option("--frames", "N", "Stop after N frames (0: play until closed)", Into(opt.frames, FrameNumber));
    // The range leaves out 0, so opt.dt == 0 can only mean that no frame time was given.
    // PlaySession then picks 1/120 headless and passes 0 in a window.
    app.Option("--dt", "SECONDS", "Fixed frame time in seconds, from 0.0001 to 0.1 (headless default 1/120)",
               Into(opt.dt, NumberWithin(0.0001, 0.1, "seconds")));
    // Both --seed 0 and no --seed leave opt.seed at 0; seedGiven tells them apart, and EnsureSeed
    // draws a random seed only while it is false.
    app.Option("--seed", "N", "Seed of the shared random generator",
               [&opt, seed = Into(opt.seed, Seed)](const std::string& text) {
                   opt.seedGiven = true;
                   return seed(text);
               });
    app.Option("--data-dir", "DIR", "Where the preference store lives", Into(opt.dataDir, NotEmpty));
    app.Option("--scene", "NAME", "Start in this scene (name or path) instead of build index 0",
               Into(opt.scene, NotEmpty));
    app.Option("--window", "WxH", "Window size in pixels (default 540x960)", Into(opt.window, NotEmpty));
    app.Flag("--fullscreen", opt.fullscreen, "Start in full screen (F11 toggles)");
    app.Option("--screenshot", "FILE.png", "Write the last frame to a PNG at exit", Into(opt.screenshot, PngFile));
    app.Option("--safe-area", "x,y,w,h", "Simulate a notch: the safe area in pixels", Into(opt.safeArea, NotEmpty));
    app.Flag("--autoplay", opt.autoplay, "Play as a good player would (attract mode, soak tests)");
    // Starts at 1 because 0, the default, stands for a bot that does not miss on purpose.
    app.Option("--autoplay-miss-every", "N",
               "With --autoplay: miss on purpose when the score reaches a multiple of N (1 to 1000000)",
               Into(opt.autoplayMissEvery, WholeNumberWithin(1, 1000000)));
    app.Option(
        "--tap-at", "F1,F2@X,Y,...",
        "Press the pointer at these frames: at the centre, or FRAME@X,Y in pixels from the top-left "
        "(fractions of the screen when both are at most 1); may be given again",
        [&opt](const std::string& list) { return ReadTaps(list, opt.tapAt); }, true);
    app.Option(
        "--key-at", "F1:KEY,...",
        "Give the game a key's command at these frames: press (Space, Enter, a pad's A), back (Esc, B), pause "
        "(a pad's Start), up, down, left, right, next (Tab), previous (Shift+Tab); may be given again",
        [&opt](const std::string& list) { return ReadKeys(list, opt.keyAt); }, true);
    app.Flag("--summary", opt.summary, "Print one JSON line about the run at exit");
    app.Option("--record", "FILE", "Write the run's replay to FILE at exit (a few kilobytes)",
               Into(opt.record, NotEmpty));
    app.Option("--replay", "FILE",
               "Play back a replay exactly, on a private copy of its preferences (headless or in a window)",
               Into(opt.replay, NotEmpty));
    app.Option("--ads", "SETTINGS", "Ad stand-in settings, e.g. fill=0.8,latency=200,showfail=0,reward=1",
               Into(opt.ads, NotEmpty));
    app.Option("--language", "CODE", "Play in this language: en, de, fr, es, pt, it, ru or tr (default: the system's)",
               Into(opt.language, NotEmpty));
    app.Option("--notifications", "SETTINGS",
               "Notification stand-in settings: ask, allow, deny, dont-ask-again, pending or blocked, and "
               "latency=MS (default: ask in a window, deny headless)",
               Into(opt.notifications, NotEmpty));
    app.Flag("--opened-from-notification", opt.openedFromNotification, "Start as if the player had tapped a reminder");
    app.Flag("--quiet", opt.quiet, "No log lines on the console");
    app.Flag("--verbose", opt.verbose, "Debug lines on the console too: the platform's own (--quiet wins)");
    // 0 passes the check and turns the report off, as PlaySession makes one only for a value above
    // 0.
    app.Option("--counters", "N", "Every N frames, print the engine's counters as a JSON line",
               Into(opt.counters, FrameNumber));
    app.Flag("--stats", opt.stats, "Print frame-time percentiles, draw calls and allocations per frame at exit");
    app.Option("--msaa", "N", "Multisampling in a window: samples per pixel, 0, 2, 4 or 8 (default 0)",
               Into(opt.msaa, OneOf({0, 2, 4, 8})));
}
