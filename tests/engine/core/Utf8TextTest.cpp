/*
 * Checks that valid UTF-8 passes through unchanged and that malformed input gets one replacement
 * character per bad byte, not one per sequence.
 */
#include <gtest/gtest.h>

#include "engine/core/Utf8Text.h"

using engine::Utf8Text;

TEST(Utf8Text, OnlyValidUtf8SurvivesAndEveryBadByteBecomesOneReplacement) {
    // This is U+FFFD. E2 82, the start of a three-byte character, therefore yields two of them,
    // and the surrogate yields three.
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "unable to open database file", "unable to open database file"},
        {"accents and emoji", "caf\xC3\xA9 \xF0\x9F\x8E\xB2", "caf\xC3\xA9 \xF0\x9F\x8E\xB2"},
        {"stray bytes", "bad\xFF\xFEname", "bad" + r + r + "name"},
        {"cut short at the end", "ab\xE2\x82", "ab" + r + r},
        {"overlong slash", "\xC0\xAF", r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8Text::Clean(c.in), c.out);
    }
}
