/*
 * Saves linked GL programs as files and links from them again later. Storing puts a header with a
 * key and a checksum before the driver's bytes; loading tests that header step by step and hands
 * the bytes to the driver only when all of it agrees. The folder and the warning flag are plain
 * globals shared by all calls, so the folder has to be set before anything is loaded or stored.
 * Any load result other than Loaded leaves the caller to compile the program, after which a store
 * replaces the file.
 */
#include "engine/render/ProgramCache.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/platform/AtomicWrite.h"

namespace engine {

namespace {

// A stored program: this header, then the driver's bytes.
constexpr char kMagic[8] = {'O', 'C', 'T', 'P', 'R', 'O', 'G', '1'};
// Copied to and from the file as raw memory, so field order, sizes and the machine's byte order
// are the file format. A changed layout needs a new kMagic, or old files would be misread.
struct Header {
    char magic[8];
    uint32_t format;  // the driver's binary format
    uint32_t length;  // bytes after the header
    uint64_t key;     // driver and sources
    uint64_t sum;     // of the bytes after the header
};
static_assert(sizeof(Header) == 32);

std::filesystem::path folder;
bool warnedWrite = false;

// FNV-1a over n bytes. The running hash goes in and comes out, so calls can be chained over
// several pieces.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

uint64_t Fnv(uint64_t h, const char* text) {
    // glGetString returns null on an error; that hashes like an empty text instead of crashing
    // strlen.
    text = text ? text : "";
    // The terminator too, so "ab"+"c" and "a"+"bc" differ.
    return Fnv(h, text, std::strlen(text) + 1);
}

// A driver update or a changed shader makes every stored program stale.
uint64_t KeyOf(std::string_view name, const char* vertex, const char* fragment) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        h = Fnv(h, reinterpret_cast<const char*>(glGetString(e)));
    h = Fnv(h, name.data(), name.size());
    h = Fnv(h, vertex);
    return Fnv(h, fragment);
}

// The whole file if it is a regular one of a sane size; Missing when there
// is none, NotAFile for anything else (a folder, a device, too large).
enum class Read { Missing, Ok, NotAFile };
Read ReadBounded(const std::filesystem::path& file, std::vector<unsigned char>& out) {
    std::string why;
    // The header is allowed on top of kMaxBytes, so the largest program Store accepts can also be
    // read back.
    if (ReadWholeFile(file, out, ProgramCache::kMaxBytes + sizeof(Header), why)) return Read::Ok;
    // errno has to be read before any other call can change it. ENOTDIR means that part of the
    // path is not a folder, which counts as missing too.
    return errno == ENOENT || errno == ENOTDIR ? Read::Missing : Read::NotAFile;
}

GLint BinaryFormats() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats;
}

}  // namespace

void ProgramCache::UseFolder(std::filesystem::path f) {
    folder = std::move(f);
    // A new folder may fail for its own reasons, so it gets its own warning.
    warnedWrite = false;
}

const std::filesystem::path& ProgramCache::Folder() { return folder; }

bool ProgramCache::Enabled() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    // The folder is tested first, so with the cache off no GL call is made and no context is
    // needed.
    return !folder.empty() && BinaryFormats() > 0;
#endif
}

// The name alone picks the file: two programs with one name but different sources would keep
// overwriting each other and finding the copy stale.
std::filesystem::path ProgramCache::FileOf(std::string_view name) { return folder / fmt::format("{}.program", name); }

ProgramCache::Found ProgramCache::Load(unsigned program, std::string_view name, const char* vertex,
                                       const char* fragment) {
#ifdef __EMSCRIPTEN__
    (void)program, (void)name, (void)vertex, (void)fragment;
    return Found::Off;
#else
    if (!Enabled()) return Found::Off;
    const std::filesystem::path file = FileOf(name);
    std::vector<unsigned char> bytes;
    const Read read = ReadBounded(file, bytes);
    if (read == Read::Missing) return Found::Missing;
    Header h{};
    const auto damaged = [&](std::string_view why) {
        Log::Warning(fmt::format("{}: {}; the program is compiled again", file.string(), why));
        return Found::Damaged;
    };
    if (read == Read::NotAFile) return damaged("not a readable file of at most 8 MiB");
    if (bytes.size() < sizeof h) return damaged("shorter than its header");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return damaged("not a stored program");
    // A file of 1032 bytes must state a length of 1000. The size check above keeps this
    // subtraction from wrapping around.
    if (h.length != bytes.size() - sizeof h) return damaged("cut short or overlong");
    // Another driver or other sources: an ordinary miss, overwritten quietly.
    if (h.key != KeyOf(name, vertex, fragment)) return Found::Stale;
    if (h.sum != Fnv(0xcbf29ce484222325ull, bytes.data() + sizeof h, h.length)) return damaged("checksum mismatch");
    glProgramBinary(program, h.format, bytes.data() + sizeof h, GLsizei(h.length));
    GLint linked = 0;
    // The driver may still turn the binary down, and it reports that through the link status, just
    // as for an ordinary link.
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? Found::Loaded : Found::Refused;
#endif
}

void ProgramCache::Store(unsigned program, std::string_view name, const char* vertex, const char* fragment) {
#ifdef __EMSCRIPTEN__
    (void)program, (void)name, (void)vertex, (void)fragment;
#else
    if (!Enabled()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || size_t(length) > kMaxBytes) return;
    std::string contents(sizeof(Header) + size_t(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, contents.data() + sizeof(Header));
    if (written <= 0) return;
    // The driver may write less than it announced; the surplus is cut off so that the stored
    // length matches the file size Load compares.
    contents.resize(sizeof(Header) + size_t(written));
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = format;
    h.length = uint32_t(written);
    h.key = KeyOf(name, vertex, fragment);
    // Covers the same bytes that Load sums, so it must come after the resize and the length.
    h.sum = Fnv(0xcbf29ce484222325ull, contents.data() + sizeof h, h.length);
    std::memcpy(contents.data(), &h, sizeof h);
    std::string error;
    // The write is tried on each call; only the warning is held back after the first failure.
    if (!WriteFileAtomically(FileOf(name), contents, error) && !warnedWrite) {
        warnedWrite = true;
        Log::Warning(fmt::format("Shader programs are not kept for the next start: {}", error));
    }
#endif
}

}  // namespace engine
