// octaroll: the game's executable. Picks the platform (a window, or
// headless), loads the scenes and runs the frame loop.

#include <CLI/CLI.hpp>

#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/Runner.h"
#include "engine/platform/QuitSignals.h"

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Octaroll: a one-tap arcade game. Tap to jump while the track rolls the next plank to the top."};
    app.set_version_flag("--version", "octaroll 0.1");
    AddGameOptions(app, opt);

    PrefsCommand prefs;
    prefs.AddTo(app);

    CLI11_PARSE(app, argc, argv);

    if (prefs.Parsed()) return prefs.Run(opt.dataDir);
    engine::QuitSignals::Install();
    const int status = RunGame(opt);
    engine::QuitSignals::Finish();
    return status;
}
