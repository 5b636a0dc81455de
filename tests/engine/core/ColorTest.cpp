/*
 * Checks colour conversion, arithmetic, interpolation and hex unpacking against values worked out
 * by hand. Known RGB and HSV pairs go there and back through one parameterised test; plain tests
 * cover clamping and hue wrap. Hue is a fraction of a full turn, so green is 1/3.
 */
#include <gtest/gtest.h>

#include "engine/core/Color.h"

using namespace engine;

namespace {

struct HsvCase {
    Color rgb;
    float h, s, v;
};

class ColorHsv : public ::testing::TestWithParam<HsvCase> {};

TEST_P(ColorHsv, RoundTrips) {
    const auto& c = GetParam();
    // No case expects -1, so an output that is never written fails.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-6f);
    EXPECT_NEAR(s, c.s, 1e-6f);
    EXPECT_NEAR(v, c.v, 1e-6f);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-6f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-6f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-6f);
    EXPECT_EQ(back.a, 1.0f);
}

// For (0.2, 0.4, 0.6), v is the largest channel, 0.6, and s is (0.6 - 0.2) / 0.6 = 2/3. Blue
// leads, so the hue is (4 + (0.2 - 0.4) / 0.4) / 6 = 7/12.
INSTANTIATE_TEST_SUITE_P(Cases, ColorHsv,
                         ::testing::Values(HsvCase{Color::red, 0, 1, 1}, HsvCase{Color::green, 1.0f / 3, 1, 1},
                                           HsvCase{Color::blue, 2.0f / 3, 1, 1},
                                           HsvCase{Color::magenta, 5.0f / 6, 1, 1},
                                           HsvCase{{0.2f, 0.4f, 0.6f}, 7.0f / 12, 2.0f / 3, 0.6f},
                                           // greys and black have no hue
                                           HsvCase{Color::gray, 0, 0, 0.5f}, HsvCase{Color::black, 0, 0, 0},
                                           HsvCase{Color::white, 0, 0, 1},
                                           // brighter than white keeps v above 1
                                           HsvCase{{2, 1, 0}, 1.0f / 12, 1, 2}, HsvCase{{3, 3, 3}, 0, 0, 3}));

TEST(Color, HsvIgnoresAlphaAndCanClamp) {
    float h, s, v;
    Color::RGBToHSV({1, 0, 0, 0.25f}, h, s, v);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), Color::red) << "alpha comes back as 1";
    EXPECT_EQ(Color::HSVToRGB(1.0f / 12, 1, 2, false), Color(1, 1, 0)) << "each channel clamped on its own";
    EXPECT_EQ(Color::HSVToRGB(1.0f / 12, 1, 2, true), Color(2, 1, 0));
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red) << "hue wraps";
}

TEST(Color, ArithmeticLerpAndHex) {
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1) * Color(1, 0, 0.5f, 0.5f), Color(0.5f, 0, 0.25f, 0.5f));
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // A factor of 3 is clamped to 1 and does not overshoot white.
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3), Color::white);
    EXPECT_EQ(Color::Lerp(Color::clear, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    // The bytes are red, green, blue, alpha from the top: 0x33 is 51 / 255 = 0.2 and 0xCC is 204 /
    // 255 = 0.8.
    EXPECT_EQ(Color::FromHex(0xFF0033CC), Color(1, 0, 0.2f, 0.8f));
    EXPECT_EQ(Color(1, 2, 3).a, 1);
}

}  // namespace
