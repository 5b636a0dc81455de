#include "engine/platform/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>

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
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error) {
    std::error_code ec;
    std::filesystem::path temp = file;
    temp += ".tmp";
    // A save of what the file already holds (the same schedule every start)
    // need not wait for the disk; what a killed save left beside it goes.
    if (Holds(file, contents)) {
        std::filesystem::remove(temp, ec);
        return true;
    }
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
