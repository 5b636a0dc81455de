#pragma once
// Linked shader programs kept between starts, where the driver hands them
// out (GL ES 3 program binaries): a start whose driver cache is gone links
// its programs from the data folder instead of compiling them. One file per
// program, under a key of the driver (vendor, renderer, version) and the
// program's sources; a file that is missing, stale, damaged or refused by the
// driver is simply compiled over. Only bytes that carry our header, the
// right key and a matching checksum ever reach the driver.
//
// Off until a folder is given (tests, the page: WebGL has no program
// binaries). Used with the GL context current, on the main thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class ProgramCache {
public:
    // Where the programs are kept; empty turns the cache off.
    static void UseFolder(std::filesystem::path folder);
    static const std::filesystem::path& Folder();

    // The driver can hand programs out and a folder is set.
    static bool Enabled();

    // What the last Load found, for tests and the start-up report.
    enum class Found { Off, Missing, Loaded, Stale, Damaged, Refused };
    // Links `program` (a fresh name) from the stored copy of `name` when its
    // key matches and the driver takes it.
    static Found Load(unsigned program, std::string_view name, const char* vertex, const char* fragment);
    // Asks the linked `program` for its binary and keeps it. A failure to
    // write is logged once and costs only the next start's compile.
    static void Store(unsigned program, std::string_view name, const char* vertex, const char* fragment);

    // The file a program of that name is kept in.
    static std::filesystem::path FileOf(std::string_view name);
    // Larger files are not read: a program of ours is a few hundred KiB.
    static constexpr size_t kMaxBytes = 8u << 20;
};

}  // namespace engine
