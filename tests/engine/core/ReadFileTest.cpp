/*
 * Exercises ReadWholeFile on real files in a temporary folder. One test reads contents of several
 * sizes into both a string and a byte vector; the other goes through paths that must be refused
 * and checks the errno, the message and the emptied output.
 */
#include "engine/core/ReadFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "tests/support/TestDir.h"

namespace {

TEST(ReadFile, ReadsEveryByteOfFilesOfAnySize) {
    TestDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string binary(70000, '\0');
    // 131 is odd, so any 256 neighbouring bytes hold every value once, zeros included.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 131 % 256);
    for (const Case& c :
         {Case{"empty", ""}, Case{"one byte", "x"}, Case{"text", "{\"a\": 1}\n"}, Case{"binary with zeros", binary}}) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Path() / "f.bin";
        WriteBytes(file, c.bytes);
        // Filled beforehand, so a reader that appends instead of replacing is caught.
        std::string text = "left over", why;
        // The limit equals the file's size, which must still be accepted, even 0 for the empty
        // file.
        ASSERT_TRUE(engine::ReadWholeFile(file, text, c.bytes.size(), why)) << why;
        EXPECT_EQ(text, c.bytes);
        std::vector<unsigned char> bytes{1, 2, 3};
        ASSERT_TRUE(engine::ReadWholeFile(file, bytes, engine::kAssetFileLimit, why)) << why;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

TEST(ReadFile, AFileThatCannotBeReadSaysWhyAndLeavesNothing) {
    TestDir dir;
    // One byte more than the limit of 1999 passed below.
    WriteBytes(dir.Path() / "big.json", std::string(2000, ' '));
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "zeros");
    struct Case {
        const char* name;
        std::filesystem::path path;
        int why;
        const char* says;
    };
    const Case cases[] = {
        {"missing", dir.Path() / "nothing.json", ENOENT, "cannot be opened"},
        {"a folder", dir.Path(), EISDIR, "is a folder"},
        {"over the limit", dir.Path() / "big.json", EFBIG, "larger than 1999 bytes"},
        // Neither may hold the reader: one blocks for ever, one never ends.
        {"a FIFO", dir.Path() / "fifo", ENODEV, "not a regular file"},
        {"a link to a device", dir.Path() / "zeros", ENODEV, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "left over", why;
        // Cleared so that the value checked afterwards must have been set by this call.
        errno = 0;
        EXPECT_FALSE(engine::ReadWholeFile(c.path, text, 1999, why));
        EXPECT_EQ(errno, c.why);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_TRUE(text.empty());
    }
}

}  // namespace
