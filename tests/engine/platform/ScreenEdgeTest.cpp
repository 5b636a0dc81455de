// The colour at the screen's edges, which the page's bands beside the game
// continue: the scene's clear colour under every fill that covers it all.

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

using engine::Color;
using engine::Rect;
using engine::Screen;

TEST(ScreenEdge, OnlyAFillOverTheWholeScreenReachesTheEdges) {
    Screen::SetSize(400, 800);
    const Color scene{0.2f, 0.4f, 0.6f, 1};
    const Color dimmer{0, 0, 0, 0.5f};
    struct Case {
        const char* name;
        Rect rect;
        Color fill;
        Color edge;
    } cases[] = {
        {"a dimmer over it all", {0, 0, 400, 800}, dimmer, {0.1f, 0.2f, 0.3f, 1}},
        {"a dimmer a little larger", {-10, -10, 420, 820}, dimmer, {0.1f, 0.2f, 0.3f, 1}},
        {"a card in the middle", {50, 100, 300, 600}, dimmer, scene},
        {"a band short of the top", {0, 0, 400, 700}, dimmer, scene},
        {"a clear fill", {0, 0, 400, 800}, {1, 1, 1, 0}, scene},
        {"an opaque backdrop", {0, 0, 400, 800}, {1, 0, 0, 1}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Screen::ClearEdge(scene);
        Screen::CoverEdge(c.rect, c.fill);
        const Color got = Screen::EdgeColor();
        EXPECT_NEAR(got.r, c.edge.r, 1e-5f) << c.name;
        EXPECT_NEAR(got.g, c.edge.g, 1e-5f) << c.name;
        EXPECT_NEAR(got.b, c.edge.b, 1e-5f) << c.name;
        EXPECT_EQ(got.a, 1) << c.name;
    }
    // Two dimmers, one over the other (more games over the settings), and
    // the next frame starts again from the clear colour.
    Screen::ClearEdge(scene);
    Screen::CoverEdge({0, 0, 400, 800}, dimmer);
    Screen::CoverEdge({0, 0, 400, 800}, dimmer);
    EXPECT_NEAR(Screen::EdgeColor().b, 0.15f, 1e-5f);
    Screen::ClearEdge(scene);
    EXPECT_NEAR(Screen::EdgeColor().b, 0.6f, 1e-5f);
}
