#include "engine/core/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

template <class Bytes>
bool ReadInto(const std::filesystem::path& file, Bytes& out, size_t limit, std::string& why) {
    out.clear();
    const auto fail = [&](int err, std::string text) {
        out.clear();
        why = std::move(text);
        errno = err;
        return false;
    };
    // Not blocking: a FIFO in the file's place must not hold the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        return fail(err, fmt::format("cannot be opened: {}", std::strerror(err)));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int err = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return fail(err, S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
    }
    const auto tooLarge = [&] {
        ::close(fd);
        return fail(EFBIG, fmt::format("is larger than {} bytes", limit));
    };
    if (size_t(info.st_size) > limit) return tooLarge();
    // The size is a first guess: a file that grows while it is read is read
    // to its end all the same, up to the limit.
    out.resize(std::min(size_t(info.st_size), limit) + 1);
    size_t have = 0;
    for (;;) {
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(err, fmt::format("cannot be read: {}", std::strerror(err)));
        }
        if (n == 0) break;
        have += size_t(n);
        if (have > limit) return tooLarge();
        if (have == out.size()) out.resize(std::min(out.size() * 2, limit + 1));
    }
    ::close(fd);
    out.resize(have);
    return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, size_t limit, std::string& why) {
    return ReadInto(file, out, limit, why);
}
bool ReadWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& out, size_t limit, std::string& why) {
    return ReadInto(file, out, limit, why);
}

}  // namespace engine
