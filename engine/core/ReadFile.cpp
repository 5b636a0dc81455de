#include "engine/core/ReadFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace engine {
namespace {

template <class Bytes>
bool ReadInto(const std::filesystem::path& file, Bytes& out) {
    out.clear();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    struct stat info{};
    // The size is a first guess: a file that grows while it is read is read
    // to its end all the same.
    size_t size = fstat(fileno(f), &info) == 0 && info.st_size > 0 ? size_t(info.st_size) : 0;
    out.resize(size + 1);
    size_t have = 0;
    for (;;) {
        have += std::fread(out.data() + have, 1, out.size() - have, f);
        if (have < out.size()) break;
        out.resize(out.size() * 2);
    }
    const bool failed = std::ferror(f) != 0;
    const int why = errno;
    std::fclose(f);
    if (failed) {
        out.clear();
        errno = why ? why : EIO;
        return false;
    }
    out.resize(have);
    return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) { return ReadInto(file, out); }
bool ReadWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& out) { return ReadInto(file, out); }

}  // namespace engine
