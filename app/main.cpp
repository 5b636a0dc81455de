// octaroll: the game's executable. Picks the platform (a window, or
// headless), loads the scenes and runs the frame loop.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Engagement.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/Replays.h"
#include "app/Runner.h"
#include "engine/platform/QuitSignals.h"

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Octaroll: a one-tap arcade game. Tap to jump while the track rolls the next plank to the top.",
                 "octaroll"};
    app.set_version_flag("--version", "octaroll " OCTAROLL_VERSION);
    AddGameOptions(app, opt);

    PrefsCommand prefs;
    prefs.AddTo(app);

    std::string notificationsDir;
    CLI::App* notifications = app.add_subcommand("notifications", "Print the scheduled reminders as JSON (reads only)");
    notifications->add_option("--data-dir", notificationsDir, "Where the schedule lives")->type_name("DIR");

    if (auto status = ParseCommandLine(app, argc, argv)) return *status;

    if (notifications->parsed()) return PrintNotifications(notificationsDir.empty() ? opt.dataDir : notificationsDir);
    if (prefs.Parsed()) return prefs.Run(opt.dataDir);
    engine::QuitSignals::Install();
    const int status = RunGame(opt);
    engine::QuitSignals::Finish();
    if (kExitLeavesTeardownToTheSystem) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
