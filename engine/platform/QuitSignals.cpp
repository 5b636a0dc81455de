#include "engine/platform/QuitSignals.h"

#include <SDL_hints.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Lock-free, so the handler may touch it.
std::atomic<int> g_caught{0};
std::atomic<bool> g_finished{false};
sem_t g_wake;

void DieBy(int sig) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    ::_exit(128 + sig);  // the signal was blocked somewhere
}

void OnSignal(int sig) {
    if (g_caught.exchange(sig) != 0) DieBy(sig);  // asked twice: no more waiting
    sem_post(&g_wake);                            // async-signal-safe
}

// Gives the main thread the grace period to finish, then ends the process.
void Watchdog() {
    while (sem_wait(&g_wake) != 0) {}
    const auto deadline = std::chrono::steady_clock::now() + QuitSignals::kGrace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (g_finished.load()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!g_finished.load()) DieBy(g_caught.load());
}

}  // namespace

void QuitSignals::Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // SDL reads it when (and if) it starts; setting it here keeps a
        // headless game from loading SDL just for this.
        setenv(SDL_HINT_NO_SIGNAL_HANDLERS, "1", 0);
        sem_init(&g_wake, 0, 0);
        std::thread(Watchdog).detach();
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    });
}

int QuitSignals::Caught() { return g_caught.load(); }

void QuitSignals::Finish() {
    g_finished.store(true);
    if (const int sig = g_caught.load()) {
        // What the run printed last (its summary) reaches a pipe or a file
        // before the signal ends the process.
        std::fflush(nullptr);
        DieBy(sig);
    }
}

}  // namespace engine
