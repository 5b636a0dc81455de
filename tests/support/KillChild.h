#pragma once
// A child process killed without warning at a chosen moment, for tests of
// what a crash leaves on disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"

// A child process running body(writeEnd) (which ends it with _exit), and
// the read end of its pipe; pid -1 when none could be made.
struct PipedChild {
    pid_t pid = -1;
    int readEnd = -1;
};
template <class Body>
PipedChild ForkWithPipe(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        engine::Log::SetConsole(false);
        body(fds[1]);
        _exit(3);  // body never returns normally
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Runs body in a child process that reports "ready" through a pipe and is
// then killed without warning.
template <class Body>
void KillChildWhenReady(Body body, std::chrono::milliseconds extra = std::chrono::milliseconds(0)) {
    const auto [pid, readEnd] = ForkWithPipe(body);
    ASSERT_GE(pid, 0) << "no child process";
    char ready = 0;
    ASSERT_EQ(read(readEnd, &ready, 1), 1) << "child failed before it was ready";
    close(readEnd);
    std::this_thread::sleep_for(extra);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}
