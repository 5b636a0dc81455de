#include "engine/platform/AtomicWrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The whole of `contents`, then the disk's own copy of it.
bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(size_t(n));
    }
    return ::fsync(fd) == 0;
}

// Whether `file` is a plain file of exactly these bytes.
bool Holds(const std::filesystem::path& file, std::string_view contents) {
    // Not blocking: a FIFO in the file's place holds nothing to compare.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) == contents.size();
    char buffer[16384];
    while (same && !contents.empty()) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, contents.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || std::memcmp(buffer, contents.data(), size_t(n)) != 0) same = false;
        else contents.remove_prefix(size_t(n));
    }
    ::close(fd);
    return same;
}

// What a killed save left beside the file: its writer is gone.
void RemoveDeadWriters(const std::filesystem::path& file) {
#ifndef __EMSCRIPTEN__
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".tmp-";
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove(it->path(), ec);
    }
#else
    (void)file;
#endif
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error) {
    std::error_code ec;
    // A save of what the file already holds (the same schedule every start)
    // need not wait for the disk.
    RemoveDeadWriters(file);
    if (Holds(file, contents)) return true;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A name of this writer's own: games started together each write their
    // own copy and the last rename wins, whole.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    temp += fmt::format(".tmp-{}-{}", ::getpid(), ++counter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("could not write '{}': {}", temp.string(), std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, contents);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        error = fmt::format("could not write '{}': {}", temp.string(), std::strerror(written ? errno : writeErrno));
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = fmt::format("could not replace '{}': {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
