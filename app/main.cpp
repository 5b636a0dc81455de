// octaroll: the game's executable. Picks the platform (a window, or
// headless), loads the scenes and runs the frame loop.

#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Engagement.h"
#include "app/OptionChecks.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/Replays.h"
#include "app/Runner.h"
#include "engine/platform/QuitSignals.h"

// Builds the command line, then takes one of three paths: print the reminders, run the preferences
// command, or play a game; the first two return before RunGame is reached.
int main(int argc, char** argv) {
    Options opt;
    cli::Command app{"octaroll",
                     "Octaroll: a one-tap arcade game. Tap to jump while the track rolls the next plank to the top."};
    app.Version("octaroll " OCTAROLL_VERSION);
    AddGameOptions(app, opt);

    PrefsCommand prefs;
    prefs.AddTo(app);

    std::string notificationsDir;
    cli::Command& notifications = app.Subcommand("notifications", "Print the scheduled reminders as JSON (reads only)");
    notifications.Option("--data-dir", "DIR", "Where the schedule lives",
                         option_checks::Into(notificationsDir, option_checks::NotEmpty));

    // The test is whether a status came back, not its number, so a status of 0 also ends the
    // program here.
    if (auto status = app.Parse(argc, argv)) return *status;

    // An empty notificationsDir falls back to opt.dataDir.
    if (notifications.Parsed()) return PrintNotifications(notificationsDir.empty() ? opt.dataDir : notificationsDir);
    if (prefs.Parsed()) return prefs.Run(opt.dataDir);
    engine::QuitSignals::Install();
    const int status = RunGame(opt);
    engine::QuitSignals::Finish();
    if (kExitLeavesTeardownToTheSystem) {
        // _Exit runs no atexit handlers or static destructors and need not flush stdio, so
        // buffered output could be lost without this.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
