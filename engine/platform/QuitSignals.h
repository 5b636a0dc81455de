#pragma once
// SIGINT and SIGTERM ask the game to quit, windowed or headless alike: the
// frame loop stops at the end of the frame, the game shuts down and saves,
// and the process then ends by the same signal, so a shell or a service
// manager sees the status it expects. A second signal, or a shutdown that
// takes longer than the grace period, ends the process at once; the store
// stays consistent either way, as every save is one transaction.

#include <chrono>

namespace engine {

class QuitSignals {
public:
    static constexpr std::chrono::milliseconds kGrace{400};

    // Installs the handlers (once per process) and keeps SDL from putting
    // its own in their place.
    static void Install();
    // The signal that asked to quit, or 0.
    static int Caught();
    // Call when shutdown is over: ends the process by the caught signal, if
    // there was one; returns otherwise.
    static void Finish();
};

}  // namespace engine
