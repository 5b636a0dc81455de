/*
 * Checks that reading a whole file replaces the target's contents byte for byte, for strings and
 * byte vectors alike, and that a failed read returns false, sets errno and empties the target.
 */
#include "engine/core/ReadFile.h"

#include <gtest/gtest.h>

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
    // 131 is odd, so each run of 256 bytes holds every byte value once, including zeros and line
    // ends.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 131 % 256);
    for (const Case& c : {Case{"empty", ""}, Case{"one byte", "x"}, Case{"text", "{\"a\": 1}\n"},
                          Case{"binary with zeros", binary}}) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Path() / "f.bin";
        WriteBytes(file, c.bytes);
        // Old contents show up if the reader appends, or leaves the target alone for an empty
        // file.
        std::string text = "left over";
        ASSERT_TRUE(engine::ReadWholeFile(file, text));
        EXPECT_EQ(text, c.bytes);
        std::vector<unsigned char> bytes{1, 2, 3};
        ASSERT_TRUE(engine::ReadWholeFile(file, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

TEST(ReadFile, AFileThatCannotBeReadSaysWhyAndLeavesNothing) {
    TestDir dir;
    struct Case {
        const char* name;
        std::filesystem::path path;
        int why;
    };
    for (const Case& c : {Case{"missing", dir.Path() / "nothing.json", ENOENT}, Case{"a folder", dir.Path(), EISDIR}}) {
        SCOPED_TRACE(c.name);
        std::string text = "left over";
        // Cleared so that a value left by an earlier call cannot pass for the expected reason.
        errno = 0;
        EXPECT_FALSE(engine::ReadWholeFile(c.path, text));
        EXPECT_EQ(errno, c.why);
        EXPECT_TRUE(text.empty());
    }
}

}  // namespace
