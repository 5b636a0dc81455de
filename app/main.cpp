// octaroll: the game's executable. Picks the platform (a window, or
// headless), loads the scenes and runs the frame loop.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Octaroll: a one-tap arcade game. Tap to jump while the track rolls the next plank to the top."};
    app.set_version_flag("--version", "octaroll 0.1");
    AddGameOptions(app, opt);

    std::string prefsDir;
    CLI::App* prefs = app.add_subcommand("prefs", "Print every stored preference as one JSON object");
    prefs->add_option("--data-dir", prefsDir, "Where the preference store lives")->type_name("DIR");

    CLI11_PARSE(app, argc, argv);

    if (prefs->parsed()) {
        const auto dir = prefsDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(prefsDir);
        auto store = engine::PreferenceStore::Open(engine::PreferenceFile(dir));
        std::cout << store->ToJson() << '\n';
        return 0;
    }
    const int status = RunGame(opt);
    if (kExitLeavesTeardownToTheSystem) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
