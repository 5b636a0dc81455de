#pragma once
// Runs a program as a child process with its output captured, for tests of
// the executable as a player or a script runs it. Every wait is bounded: a
// child that outlives its time is killed and reported as such.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

struct ChildResult {
    bool exited = false;  // by exit(), with `status`
    int status = -1;
    int signal = 0;  // killed by this signal
    bool timedOut = false;
    std::string out;
    std::string err;
    double seconds = 0;  // from start to end
};

class ChildProcess {
public:
    // argv[0] is the program's path. `env` entries "NAME=value" are added,
    // each in place of an inherited one of its name (or an earlier entry's):
    // the child's getenv would find the first.
    explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) envs.emplace_back(*e);
        for (auto& e : env) {
            const std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(envs, [&](const std::string& old) { return old.compare(0, name.size(), name) == 0; });
            envs.push_back(std::move(e));
        }
        int outPipe[2], errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        start_ = std::chrono::steady_clock::now();
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        out_ = outPipe[0];
        err_ = errPipe[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Reads output until `text` appears on stdout or stderr, or the time is up.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const auto seen = [&] {
            return result_.out.find(text) != std::string::npos || result_.err.find(text) != std::string::npos;
        };
        while (!seen()) {
            if (!Pump(deadline)) return seen();
        }
        return true;
    }

    void Signal(int sig) {
        if (pid_ > 0 && !reaped_) kill(pid_, sig);
    }

    // Waits for the end; past the limit the child is killed.
    ChildResult Wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Pump(deadline)) {}
        int status = 0;
        if (std::chrono::steady_clock::now() >= deadline && waitpid(pid_, &status, WNOHANG) == 0) {
            result_.timedOut = true;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        } else {
            waitpid(pid_, &status, 0);
        }
        reaped_ = true;
        result_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (WIFEXITED(status)) {
            result_.exited = true;
            result_.status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result_.signal = WTERMSIG(status);
        }
        return result_;
    }

private:
    // One round of reading; false once both pipes closed or time is up.
    bool Pump(std::chrono::steady_clock::time_point deadline) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (out_ < 0 && err_ < 0)) return false;
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) return false;
        bool open = false;
        for (int i = 0; i < 2; ++i) {
            int& fd = i == 0 ? out_ : err_;
            if (fd < 0) continue;
            if (fds[i].revents & (POLLIN | POLLHUP)) {
                char buf[4096];
                const ssize_t n = read(fd, buf, sizeof buf);
                if (n > 0) (i == 0 ? result_.out : result_.err).append(buf, static_cast<size_t>(n));
                if (n <= 0) {
                    close(fd);
                    fd = -1;
                    continue;
                }
            }
            open = true;
        }
        return open;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int out_ = -1;
    int err_ = -1;
    std::chrono::steady_clock::time_point start_;
    ChildResult result_;
};

// Runs to the end within `limit`.
inline ChildResult RunChild(std::vector<std::string> argv, std::chrono::milliseconds limit,
                            std::vector<std::string> env = {}) {
    ChildProcess child(std::move(argv), std::move(env));
    return child.Wait(limit);
}

}  // namespace test_support
