/*
 * Feeds made-up SDL events to the platform and checks what Input, Application and Screen then
 * report. The fixture's helpers fill in an event and queue it, and PollFrame starts an input frame
 * and lets the platform handle the queue, so the tests alternate between pushing and polling.
 * Presses and releases are reported for a single frame, so they are checked straight after the
 * poll that delivers them. Input and Application hold process-wide state, which is why SetUp
 * resets it and tests put back what they change. The tests at the end create a platform without
 * the fixture to see how it refuses.
 */
#include <SDL.h>

#include <chrono>
#include <functional>

#include "RenderFixture.h"

using namespace engine;

namespace {

class Window : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // After a skip in the base SetUp this function still runs on, with no platform to poll.
        if (!platform) return;
        // Under a real X server the new window gets its own first events
        // (focus, the pointer entering); let them pass before the test's own.
        const Uint32 until = SDL_GetTicks() + 150;
        while (SDL_GetTicks() < until) {
            platform->Poll();
            SDL_Delay(10);
        }
        // The events let through above may have moved the pointer or changed the focus, so both
        // return to a known start.
        Input::Reset();
        Application::SetFocused(true);
    }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL copies the event into its queue, so a local one will do. The result is 1 when
        // queued, 0 when filtered out and negative on an error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A `which` of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a mouse event that SDL
    // derived from a touch.
    void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(platform->Window());
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(platform->Window());
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    void PushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(platform->Window());
        e.window.event = event;
        Push(e);
    }
    // One frame's worth of input: what the game would see this frame.
    bool PollFrame() {
        // This must come before Poll: it ends the last frame's presses and releases, and Poll
        // brings in the new ones.
        Input::BeginFrame();
        return platform->Poll();
    }
};

}  // namespace

// The primary pointer in pixels with the origin at the bottom-left; the
// window is as large as its drawable here, so a window pixel is a pixel.
TEST_F(Window, MouseAndFingerBecomeThePrimaryPointer) {
    ASSERT_EQ(platform->DrawableWidth(), kWidth);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    EXPECT_TRUE(PollFrame());
    EXPECT_TRUE(Input::PointerDown());
    // The position is the middle of the pixel with y flipped: (10, 20) from the top-left becomes
    // (10.5, 480 - 20.5) = (10.5, 459.5).
    EXPECT_EQ(Input::PointerPosition(), Vector2(10.5f, kHeight - 20.5f));
    PushMouse(SDL_MOUSEBUTTONUP, 30, 40);
    PollFrame();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());

    PushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    PollFrame();
    EXPECT_FALSE(Input::PointerDown()) << "only the main button presses";

    // A touch comes as a finger and as a copied mouse press: counted once.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.75f;
    Push(f);
    PushMouse(SDL_MOUSEBUTTONDOWN, 67, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    // If this copied release counted, the pointer would come up while the finger is still down.
    PushMouse(SDL_MOUSEBUTTONUP, 67, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    PollFrame();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_FALSE(Input::PointerUp());
    // Touch positions are fractions of the window from the top-left: 0.25 * 270 = 67.5 across, and
    // 0.75 of the way down leaves 0.25 * 480 = 120 from the bottom.
    EXPECT_EQ(Input::PointerPosition(), Vector2(kWidth * 0.25f, kHeight * 0.25f));
    // A second finger is not the primary pointer.
    f.tfinger.fingerId = 8;
    f.type = SDL_FINGERUP;
    Push(f);
    PollFrame();
    EXPECT_FALSE(Input::PointerUp());
    f.tfinger.fingerId = 7;
    Push(f);
    PollFrame();
    EXPECT_TRUE(Input::PointerUp());
}

TEST_F(Window, SpaceKeyPressesWherePointerIs) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = SDL_GetWindowID(platform->Window());
    m.motion.x = 100;
    m.motion.y = 100;
    Push(m);
    // A key event has no position of its own, so the press lands where the motion event left the
    // pointer.
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    PollFrame();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vector2(100.5f, kHeight - 100.5f));
    PushKey(SDL_KEYDOWN, SDLK_SPACE, true);  // held down: the key repeats
    PollFrame();
    EXPECT_FALSE(Input::PointerDown());
    PushKey(SDL_KEYUP, SDLK_SPACE);
    PollFrame();
    EXPECT_TRUE(Input::PointerUp());
    PushKey(SDL_KEYDOWN, SDLK_a);
    PollFrame();
    EXPECT_FALSE(Input::PointerDown());
}

TEST_F(Window, FocusFollowsTheWindowAndClosingEndsTheGame) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(PollFrame());
    EXPECT_FALSE(Application::IsFocused());
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    PollFrame();
    EXPECT_TRUE(Application::IsFocused());
    PushWindow(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PollFrame());
    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    EXPECT_FALSE(PollFrame());
    // A close or quit event ends just the poll that delivers it; with nothing more queued, Poll
    // returns true again.
    EXPECT_TRUE(PollFrame());
    Application::Quit();
    EXPECT_FALSE(PollFrame());
    // Quit changes process-wide state, so it is taken back rather than left for later tests.
    Application::ResetQuit();
}

TEST_F(Window, TheBackgroundEscBackAndAPadsStartAskForAPause) {
    struct Case {
        const char* name;
        std::function<void()> push;
        // Whether the event must also drop the focus; the keys and the pad's button ask for a
        // pause but leave the focus alone.
        bool focusLost;
    };
    const Case cases[] = {
        {"focus lost", [&] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); }, true},
        {"minimised", [&] { PushWindow(SDL_WINDOWEVENT_MINIMIZED); }, true},
        {"Esc", [&] { PushKey(SDL_KEYDOWN, SDLK_ESCAPE); }, false},
        {"Back", [&] { PushKey(SDL_KEYDOWN, SDLK_AC_BACK); }, false},
        {"Start",
         [&] {
             SDL_Event e{};
             e.type = SDL_CONTROLLERBUTTONDOWN;
             e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
             Push(e);
         },
         false},
    };
    PollFrame();
    // Taking the request also clears it, so one left over from start-up can't pass for the first
    // case's own.
    Application::TakePauseRequest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.push();
        PollFrame();
        EXPECT_TRUE(Application::TakePauseRequest());
        EXPECT_EQ(Application::IsFocused(), !c.focusLost);
        // Without this, the cases after a lost focus would find it still gone and fail the check
        // above.
        Application::SetFocused(true);
    }
    PushKey(SDL_KEYDOWN, SDLK_a);
    PollFrame();
    EXPECT_FALSE(Application::TakePauseRequest());
}

TEST_F(Window, ATouchTakenAwayNeverLocksTheNextOne) {
    SDL_Event f{};
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    auto finger = [&](Uint32 type, SDL_FingerID id) {
        f.type = type;
        f.tfinger.fingerId = id;
        Push(f);
    };
    struct Case {
        const char* name;
        std::function<void()> takeAway;
    };
    const Case cases[] = {
        {"the window lost focus", [&] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); }},
        {"the browser cancelled it", [] { SdlPlatform::QueuePointerCancel(); }},
    };
    // The two rounds use ids 1 and 2, with 101 and 102 for the touches that follow, so no finger
    // is mistaken for an earlier one.
    SDL_FingerID id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finger(SDL_FINGERDOWN, id);
        PollFrame();
        ASSERT_TRUE(Input::PointerDown());
        // This only queues the loss; it is handled in the next poll along with the late lift, and
        // the cancel has to win over the release.
        c.takeAway();
        finger(SDL_FINGERUP, id);  // a lift that still comes afterwards
        PollFrame();
        EXPECT_TRUE(Input::PointerCancelled());
        EXPECT_FALSE(Input::PointerUp()) << "a touch taken away is not a release";
        EXPECT_FALSE(Input::PointerHeld());
        Application::SetFocused(true);
        finger(SDL_FINGERDOWN, id + 100);
        PollFrame();
        EXPECT_TRUE(Input::PointerDown()) << "the next touch works";
        finger(SDL_FINGERUP, id + 100);
        PollFrame();
        EXPECT_TRUE(Input::PointerUp());
        ++id;
    }
    // A finger whose lift never comes at all: the next finger takes over.
    finger(SDL_FINGERDOWN, 10);
    PollFrame();
    finger(SDL_FINGERDOWN, 11);
    PollFrame();
    EXPECT_TRUE(Input::PointerCancelled()) << "the stuck finger's press is let go";
    EXPECT_TRUE(Input::PointerDown()) << "and the new finger presses";
    finger(SDL_FINGERUP, 10);
    PollFrame();
    EXPECT_FALSE(Input::PointerUp()) << "the old finger is no longer the pointer";
    finger(SDL_FINGERUP, 11);
    PollFrame();
    EXPECT_TRUE(Input::PointerUp());
}

TEST_F(Window, ResizingUpdatesTheScreen) {
    EXPECT_EQ(Screen::Width(), kWidth);
    EXPECT_EQ(Screen::Height(), kHeight);
    // Screen hears of the new size through Poll, so it is read only after a frame.
    SDL_SetWindowSize(platform->Window(), 320, 400);
    PollFrame();
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 400);
    EXPECT_EQ(platform->DrawableWidth(), 320);
}

TEST_F(Window, PaceKeepsToTheTargetFrameRate) {
    const double start = platform->Now();
    platform->Pace(start, 50);
    // At 50 frames a second a frame lasts 1 / 50 = 0.02 s; the 0.0001 s taken off allows for timer
    // rounding.
    EXPECT_GE(platform->Now() - start, 0.02 - 1e-4);
    // Already late: no wait at all (an upper bound would make a flaky test).
    const double late = platform->Now() - 1.0;
    const double before = platform->Now();
    platform->Pace(late, 50);
    EXPECT_LT(platform->Now() - before, 0.5);
}

TEST(SdlPlatform, RefusesANonsenseWindowSize) {
    SdlPlatformOptions opt;
    opt.width = 0;
    std::string error;
    EXPECT_EQ(SdlPlatform::Create(opt, error), nullptr);
    // A null result could also mean that no GL context was available, so the message must name the
    // real cause.
    EXPECT_NE(error.find("window size"), std::string::npos);
}

// With no display and no driver asked for, SDL would quietly pick its
// offscreen driver and the game would play where nobody sees it.
TEST(SdlPlatform, NoDisplayAndNoDriverAskedForIsAnError) {
    struct Saved {
        const char* name;
        std::string value;
        // Tells a variable that was set but empty from one that was not set, so that each is
        // restored as it was.
        bool had;
    };
    Saved saved[] = {{"SDL_VIDEODRIVER", "", false}, {"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}};
    for (Saved& s : saved) {
        if (const char* v = std::getenv(s.name)) {
            // The value is copied because getenv's pointer may not be used once the variable is
            // removed.
            s.value = v;
            s.had = true;
        }
        unsetenv(s.name);
    }
    std::string error;
    auto p = SdlPlatform::Create({}, error);
    const std::string driver = p ? p->VideoDriver() : "";
    p.reset();
    // The environment is restored before the skip and the check below, because GTEST_SKIP returns
    // at once and later tests would otherwise run without their driver choice.
    for (const Saved& s : saved) {
        if (s.had) setenv(s.name, s.value.c_str(), 1);
    }
    if (!driver.empty()) GTEST_SKIP() << "a real display driver opened: " << driver;
    EXPECT_NE(error.find("no display; run with --headless or under xvfb-run"), std::string::npos) << error;
}
