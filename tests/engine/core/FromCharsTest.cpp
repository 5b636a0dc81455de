#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/FromChars.h"

namespace {

// The browser build reads floating point with FloatFromChars; it must agree
// with the standard library's from_chars on where a number ends, on errors,
// and on the value, bit for bit.
template <class T>
void ExpectSameAsStandard(const std::string& text) {
    SCOPED_TRACE(text);
    const char* first = text.data();
    const char* last = first + text.size();
    T ours = T(42), theirs = T(42);
    const auto a = engine::FloatFromChars(first, last, ours);
    const auto b = std::from_chars(first, last, theirs);
    EXPECT_EQ(a.ptr - first, b.ptr - first);
    EXPECT_EQ(a.ec, b.ec);
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours));
        EXPECT_EQ(std::signbit(ours), std::signbit(theirs));
    } else {
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof(T)), 0) << ours << " vs " << theirs;
    }
}

const char* const kInputs[] = {
    // plain numbers, and where they stop
    "0",
    "-0",
    "1.5",
    "-2.25e3",
    "6.02214076e23",
    ".5",
    "5.",
    "007",
    "1.5abc",
    "3e",
    "3e+",
    "3e-2x",
    "2E5",
    "0.1",
    "0.30000000000000004",
    "123456789012345678901234567890",
    // what from_chars does not take: a plus, a leading space, hex, nothing
    "+1",
    " 1",
    "0x1p3",
    "",
    "-",
    ".",
    "e5",
    "-.e1",
    // the named values
    "inf",
    "-INF",
    "Infinity",
    "infinit",
    "nan",
    "-nan",
    "NaN(123)",
    "nan(",
    "nan(1 2)",
    // out of range both ways, and the smallest numbers that still read
    "1e400",
    "-1e400",
    "1e-400",
    "4.9e-324",
    "3.4e39",
    "1e-46",
    "1.2e-38",
};

TEST(FromChars, FloatReadingMatchesTheStandardLibraryForDoubles) {
    for (const char* text : kInputs) ExpectSameAsStandard<double>(text);
}

TEST(FromChars, FloatReadingMatchesTheStandardLibraryForFloats) {
    for (const char* text : kInputs) ExpectSameAsStandard<float>(text);
}

TEST(FromChars, ReadsOnlyTheGivenRange) {
    // The text goes on past the range: the digits after it are not read.
    const std::string text = "12.5678";
    double v = 0;
    const auto r = engine::FloatFromChars(text.data(), text.data() + 4, v);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(r.ptr, text.data() + 4);
    EXPECT_EQ(v, 12.5);
}

}  // namespace
