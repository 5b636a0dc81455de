/*
 * Checks free-standing helpers for time text, colours, lists, strings and vectors, mostly with
 * tables of inputs and expected results. Colour and vector results are compared with a small
 * tolerance, because they pass through HSV conversion or trigonometry. Two list tests touch state
 * shared by the whole process: one seeds the global random generator, the other changes the locale
 * and puts it back before checking anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <clocale>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tollwick/extensions/ColorExtensions.h"
#include "tollwick/extensions/IntegerExtensions.h"
#include "tollwick/extensions/ListExtensions.h"
#include "tollwick/extensions/StringExtensions.h"
#include "tollwick/extensions/Vector3Extensions.h"

using engine::Color;
using engine::Vector3;

namespace {

void ExpectColorNear(Color got, Color want, float eps = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, eps);
    EXPECT_NEAR(got.g, want.g, eps);
    EXPECT_NEAR(got.b, want.b, eps);
    EXPECT_NEAR(got.a, want.a, eps);
}

void ExpectVectorNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

}  // namespace

TEST(IntegerExtensionsTest, DurationText) {
    struct Case {
        int ms;
        const char* text;
    };
    // Hours appear from 3600000 ms on and wrap at 24. INT_MAX is 2147483 whole seconds, or 24 days
    // and 73883 seconds, which leaves 20:31:23. INT_MIN has the same minutes and seconds, but as a
    // negative it shows only 31:23.
    const Case cases[] = {
        {0, "00:00"},           {999, "00:00"},                              // milliseconds are dropped, not rounded
        {61000, "01:01"},       {61999, "01:01"},       {3599999, "59:59"},  // the last moment before the hour
        {3600000, "01:00:00"},  {90061000, "01:01:01"},                      // 25 h 1 min 1 s: whole days are dropped
        {86400000, "00:00:00"}, {INT_MAX, "20:31:23"},  {-5000, "00:05"},    // no sign
        {-3661000, "01:01"},                                                 // negatives never take the hour form
        {INT_MIN, "31:23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(IntegerExtensions::ToTimeFormat(c.ms), c.text);
    }
}

// Changing the value scales the three colour channels together: from 0.8 to 2.0 is a factor of
// 2.5, so (0.8, 0.4, 0.2) becomes (2.0, 1.0, 0.5). The input alpha is replaced by 1.
TEST(ColorExtensionsTest, SetValueKeepsHueAndSaturationAndGivesAlphaOne) {
    ExpectColorNear(ColorExtensions::SetValue(Color(1, 0, 0, 0.5f), 0.5f), Color(0.5f, 0, 0, 1));
    // High dynamic range: nothing is clamped on the way back.
    ExpectColorNear(ColorExtensions::SetValue(Color(0.8f, 0.4f, 0.2f, 0.3f), 2.0f), Color(2.0f, 1.0f, 0.5f, 1));
}

TEST(ColorExtensionsTest, HsvChangesRoundTripThroughTheConversion) {
    const Color c(0.8f, 0.4f, 0.2f, 0.3f);  // h 1/18, s 0.75, v 0.8
    struct Case {
        const char* name;
        Color got;
        float h, s, v;
    };
    // DeSaturate multiplies the saturation by its argument, 0.75 x 0.5 = 0.375, whereas
    // SetSaturation replaces it.
    const Case cases[] = {
        {"same saturation", ColorExtensions::SetSaturation(c, 0.75f), 1.0f / 18, 0.75f, 0.8f},
        {"new saturation", ColorExtensions::SetSaturation(c, 0.25f), 1.0f / 18, 0.25f, 0.8f},
        {"desaturate by half", ColorExtensions::DeSaturate(c, 0.5f), 1.0f / 18, 0.375f, 0.8f},
        {"new value", ColorExtensions::SetValue(c, 0.4f), 1.0f / 18, 0.75f, 0.4f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each result is converted back to HSV, so a change to one part that disturbs the other
        // two is caught.
        float h, s, v;
        Color::RGBToHSV(k.got, h, s, v);
        EXPECT_NEAR(h, k.h, 1e-5f);
        EXPECT_NEAR(s, k.s, 1e-5f);
        EXPECT_NEAR(v, k.v, 1e-5f);
        EXPECT_EQ(k.got.a, 1.0f) << "the input alpha is not kept";
    }
    ExpectColorNear(ColorExtensions::SetSaturation(c, 0.75f), Color(0.8f, 0.4f, 0.2f, 1));
    // A factor of 0 leaves a grey at the old value of 0.8. It is compared as RGB because a grey
    // has no meaningful hue.
    ExpectColorNear(ColorExtensions::DeSaturate(c, 0.0f), Color(0.8f, 0.8f, 0.8f, 1));
}

TEST(ColorExtensionsTest, ValueAlphaAndIntensity) {
    // The value is the largest of the three colour channels. Alpha plays no part, and the result
    // may exceed 1.
    EXPECT_FLOAT_EQ(ColorExtensions::GetValue(Color(0.2f, 0.9f, 0.4f, 0.1f)), 0.9f);
    EXPECT_FLOAT_EQ(ColorExtensions::GetValue(Color(3.0f, 1.0f, 0.0f)), 3.0f);
    EXPECT_EQ(ColorExtensions::SetAlpha(Color(0.2f, 0.4f, 0.6f, 1), 0.25f), Color(0.2f, 0.4f, 0.6f, 0.25f));
    // An intensity of 2 multiplies every channel by 4, alpha included, so 0.5 becomes 2.0. An
    // intensity of -1 changes nothing; both results fit a factor equal to the square of the
    // intensity.
    ExpectColorNear(ColorExtensions::SetItensity(Color(0.1f, 0.2f, 0.3f, 0.5f), 2.0f), Color(0.4f, 0.8f, 1.2f, 2.0f));
    ExpectColorNear(ColorExtensions::SetItensity(Color(0.1f, 0.2f, 0.3f, 0.5f), -1.0f), Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST(ListExtensionsTest, ShuffleDrawsOncePerStepAndNoneForShortLists) {
    struct Case {
        std::vector<int> list;
        int draws;
    };
    const Case cases[] = {{{}, 0}, {{7}, 0}, {{1, 2}, 1}, {{1, 2, 3, 4, 5}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.size());
        // Two generators with the same seed stay in step only while the same draws are made from
        // both.
        engine::Rng used(99), expected(99);
        std::vector<int> list = c.list;
        ListExtensions::Shuffle(list, used);
        // Repeats the expected draws with a shrinking bound: five elements need bounds 5, 4, 3 and
        // 2, since the last element has no choice left. The next raw number then agrees only if
        // the shuffle used as many.
        for (int i = 0; i < c.draws; ++i) expected.Next(static_cast<int>(c.list.size()) - i);
        EXPECT_EQ(used.NextU32(), expected.NextU32()) << "wrong number of draws";
        // The inputs are all in ascending order, so sorting the shuffled list must give back the
        // original.
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, c.list) << "a shuffle keeps every element once";
    }
}

TEST(ListExtensionsTest, ShuffleMakesEveryOrderEquallyLikely) {
    // The fixed seed makes the counts the same on every run, so this test cannot fail by chance
    // now and then.
    engine::Rng rng(2024);
    std::map<std::vector<char>, int> seen;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) {
        std::vector<char> v{'a', 'b', 'c'};
        ListExtensions::Shuffle(v, rng);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Three elements have 6 orders, so each is expected 10000 times, give or take 1000.
    for (const auto& [order, n] : seen) EXPECT_NEAR(n, runs / 6, runs / 60) << std::string(order.begin(), order.end());
}

TEST(ListExtensionsTest, ShuffleWithItsOwnFreshGeneratorSwapsTwoAboutHalfTheTime) {
    int swapped = 0;
    const int runs = 4000;
    for (int i = 0; i < runs; ++i) {
        // Every run starts from the same order, so a 2 in front means that this one call swapped
        // the pair.
        std::vector<int> v{1, 2};
        ListExtensions::Shuffle(v);
        swapped += v[0] == 2;
    }
    // About 9 standard deviations either side: a fixed generator gives 0 or all.
    EXPECT_GT(swapped, runs * 4 / 10);
    EXPECT_LT(swapped, runs * 6 / 10);
}

TEST(ListExtensionsTest, ElementAccessAndEmptyListErrors) {
    const std::vector<std::string> list{"a", "b", "c"};
    EXPECT_EQ(ListExtensions::FirstElement(list), "a");
    EXPECT_EQ(ListExtensions::LastElement(list), "c");

    // GetRandom draws from the global generator, so seeding that and a separate one alike predicts
    // each pick. The upper bound of 3 is exclusive, which keeps the index within 0 to 2.
    engine::Random::InitState(5);
    engine::Rng mirror(5);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(ListExtensions::GetRandom(list), list[static_cast<size_t>(mirror.Range(0, 3))]);
    }

    const std::vector<int> empty;
    // An empty list has no element to return, so all three accessors throw instead of reading past
    // the end.
    EXPECT_THROW(ListExtensions::GetRandom(empty), std::out_of_range);
    EXPECT_THROW(ListExtensions::FirstElement(empty), std::out_of_range);
    EXPECT_THROW(ListExtensions::LastElement(empty), std::out_of_range);
}

TEST(ListExtensionsTest, CloneIsANewListWithTheSameElements) {
    std::vector<int> list{3, 1, 2};
    std::vector<int> clone = ListExtensions::GetClone(list);
    EXPECT_EQ(clone, list);
    // Both growing the clone and overwriting an element must leave the original as it was.
    clone.push_back(9);
    clone[0] = 0;
    EXPECT_EQ(list, (std::vector<int>{3, 1, 2}));
}

TEST(ListExtensionsTest, CommaSeparatedText) {
    EXPECT_EQ(ListExtensions::ToCommaSeperatedString(std::vector<int>{1, 2, 3}), "1,2,3");
    EXPECT_EQ(ListExtensions::ToCommaSeperatedString(std::vector<int>{}), "");
    EXPECT_EQ(ListExtensions::ToCommaSeperatedString(std::vector<std::string>{"a"}), "a");
    EXPECT_EQ(ListExtensions::ToCommaSeperatedString(std::vector<std::string>{"", ""}), ",");
    EXPECT_EQ(ListExtensions::ToCommaSeperatedString(std::vector<bool>{true, false}), "True,False");
    // Floats are written with as few digits as they need, so 0.1f gives 0.1 and not its longer
    // stored value.
    EXPECT_EQ(ListExtensions::ToCommaSeperatedString(std::vector<float>{1.5f, -0.25f, 0.1f}), "1.5,-0.25,0.1");

    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<int>("1,2,3"), (std::vector<int>{1, 2, 3}));
    // Spaces around a piece and a leading plus sign are accepted.
    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<int>(" 4, -5 ,+6"), (std::vector<int>{4, -5, 6}));
    // A comma always separates elements, so this is 1 and 5, never one and a half.
    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<float>("1,5"), (std::vector<float>{1, 5}));
    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<float>("1.5, -2e1"), (std::vector<float>{1.5f, -20.0f}));
    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<bool>("True, false"), (std::vector<bool>{true, false}));
    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<std::string>("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(ListExtensions::ParseCommaSeperatedString<std::string>(""), (std::vector<std::string>{""}));
}

TEST(ListExtensionsTest, ParseStopsAtThePieceThatIsNoElement) {
    // The int parser must use up the whole piece and stay in range: 2147483648 is one more than
    // INT_MAX, "1.5" leaves text over, and "+-1" has two signs.
    for (const char* text : {"1,,3", "", "1,x", "2147483648", "1.5", "+-1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ListExtensions::ParseCommaSeperatedString<int>(text), std::invalid_argument);
    }
    try {
        ListExtensions::ParseCommaSeperatedString<int>("1,,3");
        FAIL();
    } catch (const std::invalid_argument& e) {
        // Pieces are counted from 1 in the message, so the gap between the two commas is piece 2.
        EXPECT_STREQ(e.what(), "Piece 2 of the comma-separated text, '', is not a valid integer.");
    }
}

TEST(ListExtensionsTest, TextIgnoresTheDeviceCulture) {
    // A culture with a decimal comma must not change the text.
    const char* changed = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!changed) changed = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    if (!changed) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Number formatting may follow the C locale or the C++ one, so both are switched.
    std::locale::global(std::locale(changed));
    const std::string text = ListExtensions::ToCommaSeperatedString(std::vector<float>{1.5f, 2.25f});
    const auto back = ListExtensions::ParseCommaSeperatedString<float>("1.5,2.25");
    // Both locales are restored before the results are checked, so later tests run with the
    // classic settings even when these checks fail.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1.5,2.25");
    EXPECT_EQ(back, (std::vector<float>{1.5f, 2.25f}));
}

TEST(StringExtensionsTest, OnlyEnglishLetters) {
    struct Case {
        const char* text;
        bool want;
    };
    // One newline at the very end is tolerated, but only after at least one letter; a second
    // newline or a carriage return is refused. The accented letter is two bytes in UTF-8, neither
    // of them an English letter.
    const Case cases[] = {
        {"", true},       {"abc", true},      {"ABCxyz", true}, {"a1", false},   {"caf\xC3\xA9", false},
        {"abc\n", true},  {"abc\n\n", false}, {"\n", false},    {"ab c", false}, {"abc\r\n", false},
        {"\nabc", false}, {"a-b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExtensions::IsConsistOfOnlyEnglishCharacters(std::string_view(c.text)), c.want);
    }
    // A null pointer counts as text without a wrong character. The cast picks the const char* form
    // of the argument.
    EXPECT_TRUE(StringExtensions::IsConsistOfOnlyEnglishCharacters(static_cast<const char*>(nullptr)));
}

TEST(Vector3ExtensionsTest, RotateAroundUsesTheGameEulerRule) {
    struct Case {
        Vector3 point, pivot, angles, want;
    };
    // The point is taken relative to the pivot, turned about z, then x, then y, and moved back. In
    // the second row the offset (1, 0, 0) turns to (0, 0, -1), and adding the pivot gives (1, 1,
    // -1). In the fifth, turning about y first would give (1, 0, 0) instead of (0, -1, 0). A point
    // on its pivot stays put whatever the angles.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 90, 0}, {0, 0, -1}},  // a quarter turn about up
        {{2, 1, 0}, {1, 1, 0}, {0, 90, 0}, {1, 1, -1}},  // about a pivot off the origin
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 90}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 0}, {0, 90, 90}, {0, 1, 0}},   // z turns first, then y
        {{0, 0, 1}, {0, 0, 0}, {90, 90, 0}, {0, -1, 0}},  // x before y
        {{5, 5, 5}, {5, 5, 5}, {30, 40, 50}, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angles.x << " " << c.angles.y << " " << c.angles.z);
        ExpectVectorNear(Vector3Extensions::RotateAround(c.point, c.pivot, c.angles), c.want);
    }
}
