/*
 * Opens an SDL window with an OpenGL ES 3.0 context and carries the game's loop over it. Create
 * builds everything in order and hands over either a complete platform or an error; the destructor
 * undoes the same steps in reverse. In each frame Poll drains SDL's queue into Input and
 * Application, Present shows what was drawn, and Pace waits out the rest of the frame's time.
 * Mouse and finger positions depend on the window and drawable sizes, which UpdateDrawableSize
 * keeps current. A screenshot reads the back buffer, so it has to be taken before the swap.
 */
#include "engine/platform/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/GlLibrary.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

namespace {

// A variable that is set but empty counts as not asked for. Create uses the answer twice: to word
// its error, and to decide whether an invisible driver is acceptable.
bool DriverAskedFor() {
    const char* v = SDL_getenv("SDL_VIDEODRIVER");
    return v && *v;
}

// Drivers that draw nowhere a player could see.
bool IsInvisibleDriver(const std::string& name) { return name == "offscreen" || name == "dummy"; }

// SDL reads these when it creates the window and the context, so they have to be set before each
// attempt. The reset drops what an earlier attempt left behind.
void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Both multisample values change together: 4 gives one buffer with 4 samples, while 0 or a
    // negative number gives 0 and 0, a plain framebuffer.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

#ifdef __EMSCRIPTEN__
// SDL learns of the page's touch screen only from its first touch; the
// browser knows before.
// clang-format off
EM_JS(int, PageHasTouchScreen, (), {
    const coarse = typeof matchMedia === 'function' && matchMedia('(any-pointer: coarse)').matches;
    return (navigator.maxTouchPoints || 0) > 0 || coarse ? 1 : 0;
});
// clang-format on
bool HasTouchScreen() { return PageHasTouchScreen() != 0; }

// The page's bands beside the game's column continue its edges.
// clang-format off
EM_JS(void, PaintPageBands, (int r, int g, int b), {
    document.body.style.backgroundColor = 'rgb(' + r + ',' + g + ',' + b + ')';
});
// clang-format on
#else
bool HasTouchScreen() { return SDL_GetNumTouchDevices() > 0; }
#endif

}  // namespace

// Once `p` exists, an early return lets its destructor undo just the steps taken so far, so each
// member must be set as soon as its step has succeeded.
std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options, std::string& error) {
    error.clear();
    if (options.width <= 0 || options.height <= 0) {
        error = fmt::format("window size must be positive, not {}x{}", options.width, options.height);
        return nullptr;
    }
    // Has to come before the first SDL call, and DriverAskedFor already makes one: without the
    // library, that call would end the process instead of returning an error.
    if (!SdlLibrary::Load(error)) return nullptr;
    const bool asked = DriverAskedFor();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error =
            asked ? fmt::format("cannot start the video driver '{}': {}", SDL_getenv("SDL_VIDEODRIVER"), SDL_GetError())
                  : fmt::format("no display; run with --headless or under xvfb-run ({})", SDL_GetError());
        return nullptr;
    }
    auto p = std::unique_ptr<SdlPlatform>(new SdlPlatform());
    const char* drv = SDL_GetCurrentVideoDriver();
    p->driver_ = drv ? drv : "";
    // From here the destructor balances the init above.
    p->initialised_ = true;
    // With SDL_VIDEODRIVER=offscreen the same driver is accepted, since the caller chose it.
    if (!asked && IsInvisibleDriver(p->driver_)) {
        // SDL took its offscreen driver by itself: a game nobody can see.
        error = "no display; run with --headless or under xvfb-run";
        return nullptr;
    }

    // ALLOW_HIGHDPI lets the drawable have more pixels than the window has units, which is why the
    // two sizes are kept apart and ToPixels scales between them.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int samples = options.msaaSamples;
    // Runs at most twice. With 4 samples asked for, a failure sets `samples` to 0 and tries again;
    // a second failure returns the error. Starting with 0, the first failure is final.
    for (;;) {
        SetContextAttributes(samples);
        p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (p->window_) p->context_ = SDL_GL_CreateContext(p->window_);
        if (p->context_) break;
        // Copied before the window is destroyed, because a later SDL call may replace the message.
        const std::string why = SDL_GetError();
        // The window goes too, not just the context: its pixel format was chosen with the refused
        // sample count. Clearing the pointer keeps the destructor from destroying it again.
        if (p->window_) SDL_DestroyWindow(p->window_);
        p->window_ = nullptr;
        if (samples > 0) {
            samples = 0;  // multisampling refused: try a plain framebuffer
            continue;
        }
        error = fmt::format("cannot open an OpenGL ES 3.0 window on the '{}' video driver: {}", p->driver_, why);
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    // Looking up GL functions needs a current context, which SDL_GL_CreateContext has just
    // provided, and must be done before glGetString below.
    for (const std::string& name : GlLibrary::Load(SDL_GL_GetProcAddress))
        Log::Warning(fmt::format("The GL driver has no {}; calls to it do nothing.", name));
#endif
    // Nothing after this point returns a failure, so these counts rise only for a finished context
    // and the destructor, which tests `context_`, balances them.
    ++contextGeneration_;
    ++live_;
    p->invisible_ = IsInvisibleDriver(p->driver_);
    p->fullscreen_ = options.fullscreen;
    p->fallbackFps_ = options.fallbackFps;
    if (const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION))) p->glVersion_ = v;
    // The offscreen driver presents into a buffer with no display to wait for.
    p->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0 && !IsInvisibleDriver(p->driver_);
    // Set explicitly, since a context may start with vsync on. When vsync was wanted but refused,
    // `vsync_` stays false and Pace limits the rate instead.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    p->UpdateDrawableSize();
    // The event number is shared by all platforms of the process and registered once. If SDL has
    // none left, it stays 0 and QueuePointerCancel does nothing.
    if (cancelEvent_ == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != Uint32(-1)) cancelEvent_ = type;
    }
    Input::SetTouchScreen(HasTouchScreen());
    // Game pads come and go at any time; a machine without them loses nothing.
    p->padsInitialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // SDL holds the screen saver off for as long as a window is open; the
    // game wants that only while a run is in progress.
    SDL_EnableScreenSaver();
    Application::DeviceHooks hooks;
    hooks.keepScreenOn = [](bool on) { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
    // Holds a bare pointer to the platform. The object stays at the same address when its
    // unique_ptr moves, and the destructor removes the hooks before anything else goes.
    hooks.vibrate = [raw = p.get()](int ms) { raw->Rumble(ms); };
    Application::SetDeviceHooks(std::move(hooks));
    Log::Info(fmt::format("Window {}x{} on '{}', {}{}.", p->drawableW_, p->drawableH_, p->driver_, p->glVersion_,
                          samples > 0 ? fmt::format(", {}x multisampling", samples) : std::string()));
    return p;
}

// The order matters: hooks first, as one points here; pads before their subsystem; the fence while
// its context still exists; the context before its window; video last. Each step has its own test
// because Create may drop a half-built platform. After a failed Create `window_` is null, so hooks
// set by another platform stay.
SdlPlatform::~SdlPlatform() {
    if (window_) Application::SetDeviceHooks({});
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (padsInitialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) {
        if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        // Counts on destruction as well as creation: the first window makes it 1, closing it 2,
        // the next window 3. An object that remembers 1 therefore knows its context is gone.
        ++contextGeneration_;
        --live_;
    }
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::UpdateDrawableSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    // Without a usable drawable size, one window unit counts as one pixel, and ToPixels then
    // scales by 1.
    if (drawableW_ <= 0 || drawableH_ <= 0) {
        drawableW_ = windowW_;
        drawableH_ = windowH_;
    }
    Screen::SetSize(drawableW_, drawableH_);
}

// For a 540x960 window with a 1080x1920 drawable both scales are 2: the mouse at (0, 0), top left,
// becomes (1, 1919), and at (539, 959), bottom right, (1079, 1). A window size of 0 scales by 1
// rather than dividing by zero.
Vector2 SdlPlatform::ToPixels(float windowX, float windowY) const {
    const float sx = windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1.0f;
    const float sy = windowH_ > 0 ? float(drawableH_) / float(windowH_) : 1.0f;
    // Pixel centres, with the origin at the bottom-left as on a phone.
    return {(windowX + 0.5f) * sx, (float(windowH_) - windowY - 0.5f) * sy};
}

bool SdlPlatform::Poll() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // Closing only sets the flag; the events still queued are handled before Poll returns
            // false.
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: open = false; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL may send both for one resize; the second call just reads the same sizes
                    // again.
                    case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // A finger on a window that went away never lifts.
                        Application::SetFocused(false);
                        Application::RequestPause();
                        CancelPointer();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Gives back focus only: the pause asked for when it was lost is not lifted
                    // here.
                    case SDL_WINDOWEVENT_RESTORED: Application::SetFocused(true); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Touches also arrive as mouse events; the finger events below count them.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::ReportPointerDown(ToPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::ReportPointerUp(ToPixels(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::ReportPointerMove(ToPixels(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Only the newest finger counts: one whose lift never came
                // (the system took it) can never hold the game.
                if (e.type != SDL_FINGERDOWN && e.tfinger.fingerId != primaryFinger_) break;
                // SDL gives finger positions as fractions of the window from the top left, so they
                // scale straight to the drawable with y turned over: (0.5, 0.25) on 1080x1920
                // becomes (540, 1440).
                const Vector2 pos{e.tfinger.x * float(drawableW_), (1.0f - e.tfinger.y) * float(drawableH_)};
                if (e.type == SDL_FINGERDOWN) {
                    Input::SetTouchScreen(true);  // a screen SDL had not listed
                    // When finger B lands while A is down, A's touch is cancelled without a click
                    // and B takes over. A's later moves and lift no longer match `primaryFinger_`
                    // and are dropped above.
                    if (primaryFinger_ != kNoFinger) CancelPointer();
                    primaryFinger_ = e.tfinger.fingerId;
                    Input::ReportPointerDown(pos);
                } else if (e.type == SDL_FINGERUP) {
                    primaryFinger_ = kNoFinger;
                    Input::ReportPointerUp(pos);
                } else {
                    Input::ReportPointerMove(pos);
                }
                break;
            }
            case SDL_KEYDOWN: {
                const SDL_Keycode key = e.key.keysym.sym;
                // Holding a key moves the focus on; it presses, backs or jumps once.
                if (key == SDLK_TAB)
                    Input::ReportCommand((e.key.keysym.mod & KMOD_SHIFT) ? InputCommand::Previous : InputCommand::Next);
                if (key == SDLK_UP) Input::ReportCommand(InputCommand::Up);
                if (key == SDLK_DOWN) Input::ReportCommand(InputCommand::Down);
                if (key == SDLK_LEFT) Input::ReportCommand(InputCommand::Left);
                if (key == SDLK_RIGHT) Input::ReportCommand(InputCommand::Right);
                // SDL sends a held key again with `repeat` set. Without this line, holding F11
                // would keep switching fullscreen on and off.
                if (e.key.repeat) break;
                if (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER)
                    Input::ReportCommand(InputCommand::Press);
                if (key == SDLK_F11) SetFullscreen(!fullscreen_);
                // Back closes the panel on top; with none, during a run, it pauses.
                if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                    Input::ReportCommand(InputCommand::Back);
                    Application::RequestPause();
                }
                break;
            }
            // `which` is a device index when a pad is added but an instance id when it is removed,
            // hence the different parameters of OpenPad and ClosePad. Pads plugged in before the
            // start are announced as added too, so Create opens none itself.
            case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_A: Input::ReportCommand(InputCommand::Press); break;
                    case SDL_CONTROLLER_BUTTON_B: Input::ReportCommand(InputCommand::Back); break;
                    case SDL_CONTROLLER_BUTTON_START:
                        Input::ReportCommand(InputCommand::Pause);
                        Application::RequestPause();
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_UP: Input::ReportCommand(InputCommand::Up); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Input::ReportCommand(InputCommand::Down); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Input::ReportCommand(InputCommand::Left); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Input::ReportCommand(InputCommand::Right); break;
                    default: break;
                }
                break;
            case SDL_CONTROLLERAXISMOTION: PadStick(e.caxis.which, e.caxis.axis, e.caxis.value); break;
            default:
                // The number is known only at run time, so it cannot be a case label.
                if (cancelEvent_ != 0 && e.type == cancelEvent_) CancelPointer();
                break;
        }
    }
    // Asked after the queue is empty, so a quit requested while handling these events counts in
    // this same call.
    return open && !Application::QuitRequested();
}

// Forgetting the finger matters as much as the report: its remaining moves and its lift are then
// ignored by Poll.
void SdlPlatform::CancelPointer() {
    primaryFinger_ = kNoFinger;
    Input::ReportPointerCancel();
}

// Goes through the queue rather than calling Input, so a touch queued earlier is reported first
// and then cancelled, in the order it happened.
void SdlPlatform::QueuePointerCancel() {
    if (cancelEvent_ == 0) return;
    SDL_Event e{};
    e.type = cancelEvent_;
    SDL_PushEvent(&e);
}

void SdlPlatform::OpenPad(int joystickIndex) {
    if (!SDL_IsGameController(joystickIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(joystickIndex)) {
        // SDL returns the same pointer for a pad that is already open, so the search keeps it
        // listed once.
        if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
    }
}

void SdlPlatform::ClosePad(int instanceId) {
    // Done before the early return, so the stick's state goes even when SDL no longer knows the
    // pad.
    std::erase_if(sticks_, [instanceId](const Stick& s) { return s.instanceId == instanceId; });
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(instanceId);
    if (!pad) return;
    // Taken off the list before closing, or the destructor would close it a second time.
    std::erase(pads_, pad);
    SDL_GameControllerClose(pad);
}

void SdlPlatform::PadStick(int instanceId, int axis, int value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    auto stick =
        std::find_if(sticks_.begin(), sticks_.end(), [&](const Stick& s) { return s.instanceId == instanceId; });
    // A pad's first stick event adds its entry, centred. This has to precede taking the reference
    // below, since inserting may move the entries.
    if (stick == sticks_.end()) stick = sticks_.insert(sticks_.end(), Stick{instanceId});
    int& side = axis == SDL_CONTROLLER_AXIS_LEFTX ? stick->x : stick->y;
    constexpr int kPushed = 16384, kBack = 8192;  // of 32767
    // Between the two thresholds the old state holds, so a trembling stick does not repeat. On x,
    // 20000 gives 1 and reports Right; 10000 keeps 1; 5000 gives 0 and makes it ready again. A
    // jump from 20000 to -20000 reports Left at once.
    const int now = value >= kPushed ? 1 : value <= -kPushed ? -1 : std::abs(value) < kBack ? 0 : side;
    if (now != side && now != 0) {
        // The stick's y grows downwards.
        if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
            Input::ReportCommand(now > 0 ? InputCommand::Right : InputCommand::Left);
        } else {
            Input::ReportCommand(now > 0 ? InputCommand::Down : InputCommand::Up);
        }
    }
    side = now;
}

// A phone buzzes in the hand; on a desktop the pad in the hand does.
void SdlPlatform::Rumble(int milliseconds) {
    // The two strengths drive the low-frequency and the high-frequency motor. The result is
    // ignored, as a pad may have no motor.
    for (SDL_GameController* pad : pads_) SDL_GameControllerRumble(pad, 0x5000, 0xC000, Uint32(milliseconds));
}

void SdlPlatform::Present() {
    if (!pendingShot_.empty()) {
        // The request is cleared before the attempt, so a failed shot is not tried again each
        // frame. The explicit clear is needed because a moved-from string may hold anything.
        const std::string path = std::move(pendingShot_);
        pendingShot_.clear();
        SaveScreenshot(path);
    }
    SDL_GL_SwapWindow(window_);
    if (invisible_) WaitForDrawnFrame();
#ifdef __EMSCRIPTEN__
    const Color edge = Screen::EdgeColor();
    const int rgb[] = {int(std::lround(edge.r * 255)), int(std::lround(edge.g * 255)), int(std::lround(edge.b * 255))};
    // Touches the page only when the rounded colour changes. The stored values start at -1, which
    // no colour between 0 and 1 rounds to, so the first frame paints.
    if (!std::equal(rgb, rgb + 3, pageBands_)) {
        std::copy(rgb, rgb + 3, pageBands_);
        PaintPageBands(rgb[0], rgb[1], rgb[2]);
    }
#endif
}

// A display's swap holds the game back until a frame is shown; a driver
// that shows nothing never does, and the game would queue frames faster
// than a software rasteriser draws them, each holding its own memory. So
// there each frame waits until the one before it is drawn.
void SdlPlatform::WaitForDrawnFrame() {
    // One second at most: if the driver stalls, the game goes on slowly instead of hanging.
    constexpr GLuint64 kBoundNs = 1'000'000'000;
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The new fence marks the frame just presented, and the wait is on the one before: frame 3
    // waits for frame 2. The first frame finds no fence and does not wait. Each fence is deleted
    // after its wait, the last one by the destructor.
    if (auto before = static_cast<GLsync>(frameFence_)) {
        glClientWaitSync(before, GL_SYNC_FLUSH_COMMANDS_BIT, kBoundNs);
        glDeleteSync(before);
    }
    frameFence_ = drawn;
}

// Seconds from an arbitrary start, so only differences mean anything; Pace expects its
// `frameStart` from this clock.
double SdlPlatform::Now() const { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void SdlPlatform::Pace(double frameStart, int targetFps) {
    int fps = targetFps;
    // A positive target applies even with vsync on. With none, vsync alone sets the pace, and
    // without vsync the fallback does; 0 there means no waiting.
    if (fps <= 0) fps = vsync_ ? 0 : fallbackFps_;
    if (fps <= 0) return;
    // Measured from this frame's own start, so a late frame returns at once and the next does not
    // hurry to catch up. At 60 fps with 5 ms used, about 11.7 ms are left: SDL_Delay gets 10, then
    // the loop yields until the time is up.
    const double until = frameStart + 1.0 / double(fps);
    for (;;) {
        const double left = until - Now();
        if (left <= 0) break;
        // Sleep the bulk and yield the last millisecond or so: SDL_Delay is coarse.
        if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
        else SDL_Delay(0);
    }
}

namespace {

// The whole of `bytes` into `path`, made or emptied; false with the reason.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = fmt::format("cannot open the file: {}", std::strerror(errno));
        return false;
    }
    // A write may take only part of the data: if 4096 of 10000 bytes go out, the loop carries on
    // with the other 5904. One interrupted by a signal is simply repeated.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Worded before the close, which may change errno. A write of 0 bytes sets no errno,
            // so it is reported as a full disk.
            why = fmt::format("cannot write the file: {}", std::strerror(n < 0 ? errno : ENOSPC));
            ::close(fd);
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    // Some file systems report a failed write only on closing, so success is not certain until
    // this returns 0.
    if (::close(fd) != 0) {
        why = fmt::format("cannot write the file: {}", std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

bool SdlPlatform::SaveScreenshot(const std::string& path) {
    // Starts as failed, so each early return leaves LastScreenshotOk false; only the end sets it
    // true.
    lastShotOk_ = false;
    lastShotError_.clear();
    const int w = drawableW_, h = drawableH_;
    if (w <= 0 || h <= 0) {
        lastShotError_ = "the window has no size";
        Log::Error(fmt::format("Screenshot {} not written: {}.", path, lastShotError_));
        return false;
    }
    // Widened before multiplying, so a large window cannot overflow int. At 540x960 this is
    // 2,073,600 bytes.
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    // A renderer may have left its own framebuffer bound for reading; 0 is the window's.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        lastShotError_ = fmt::format("reading the frame failed (GL error 0x{:x})", err);
        Log::Error(fmt::format("Screenshot {} not written: {}.", path, lastShotError_));
        return false;
    }
    // GL rows run bottom-up, PNG rows top-down; and the picture is opaque.
    const size_t stride = size_t(w) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < h; ++y) {
        std::memcpy(&flipped[size_t(y) * stride], &pixels[size_t(h - 1 - y) * stride], stride);
    }
    // Blending can leave alpha below 255 in the frame, which would show as see-through patches in
    // the PNG. Alpha is every fourth byte, from index 3.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    // Encoded in memory, then written with every error seen: a full disk
    // (or /dev/full) is no picture.
    std::string png;
    // The encoder may deliver the file in several pieces, so each is appended. The lambda captures
    // nothing, as it must turn into a plain function pointer; the string comes in through `out`.
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), int(stride))) {
        lastShotError_ = "the picture could not be encoded";
        Log::Error(fmt::format("Screenshot {} not written: {}.", path, lastShotError_));
        return false;
    }
    if (!WriteWhole(path, png, lastShotError_)) {
        Log::Error(fmt::format("Screenshot {} not written: {}.", path, lastShotError_));
        return false;
    }
    lastShotOk_ = true;
    Log::Info(fmt::format("Screenshot {} ({}x{}).", path, w, h));
    return true;
}

void SdlPlatform::SetFullscreen(bool on) {
    // On refusal `fullscreen_` keeps its value, so it matches the window and the next F11 asks for
    // the same change again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(fmt::format("Fullscreen {} refused: {}", on ? "on" : "off", SDL_GetError()));
        return;
    }
    fullscreen_ = on;
    // Read at once instead of waiting for the resize event, so Screen learns the size without
    // another Poll.
    UpdateDrawableSize();
}

}  // namespace engine
