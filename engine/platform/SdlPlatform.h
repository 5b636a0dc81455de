#pragma once
// The windowed backend: an SDL2 window with an OpenGL ES 3.0 context, the
// pointer (mouse, finger), the keys and game pads (as Input's commands; a
// pad can be plugged in or out at any time), the screen size, focus and
// pacing.
// Losing focus or being minimised takes a touch away and asks for a pause,
// as Esc, the Back key and a game pad's Start do; during a run the screen
// saver waits, and a game pad's rumble stands in for a phone's motor.
// Works in a desktop session, under Xvfb, and with SDL's offscreen driver
// (a real GL context on Mesa with no display at all).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/platform/Platform.h"

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

struct SdlPlatformOptions {
    int width = 540;  // portrait, like a phone
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4;  // 0 for none; falls back to none when refused
    std::string title = "Octaroll";
    // Without vsync and without a target frame rate, frames are still kept
    // to this rate so a window never spins a core (0: no limit).
    int fallbackFps = 60;
};

class SdlPlatform final : public Platform {
public:
    // Opens the window and its GL context. On failure returns nullptr and
    // says why in `error`; that includes SDL silently falling back to its
    // offscreen driver when there is no display and none was asked for.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool IsHeadless() const override { return false; }
    bool Poll() override;
    void Present() override;
    double Now() const override;
    void Pace(double frameStart, int targetFps) override;

    // Writes what has been drawn so far in this frame (the back buffer) as
    // a PNG. Call it after the renderers ran and before Present; or use
    // RequestScreenshot to have the next Present do it.
    bool SaveScreenshot(const std::string& path);
    // The next Present saves its frame to `path` first.
    void RequestScreenshot(std::string path) { pendingShot_ = std::move(path); }
    bool ScreenshotPending() const { return !pendingShot_.empty(); }
    // Whether the last screenshot was written, and why not.
    bool LastScreenshotOk() const { return lastShotOk_; }
    const std::string& LastScreenshotError() const { return lastShotError_; }

    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    bool VsyncActive() const { return vsync_; }
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& VideoDriver() const { return driver_; }
    // "OpenGL ES 3.2 Mesa ..." as the driver reports it.
    const std::string& GlVersion() const { return glVersion_; }
    int DrawableWidth() const { return drawableW_; }
    int DrawableHeight() const { return drawableH_; }
    SDL_Window* Window() const { return window_; }
    // Game pads open now.
    size_t GamePads() const { return pads_.size(); }

    // Bumped whenever a GL context is made or destroyed, so GPU objects
    // made for an older context are known to be gone and are made again.
    static unsigned ContextGeneration() { return contextGeneration_; }
    // Whether some SdlPlatform's GL context is current right now.
    static bool HasContext() { return live_ > 0; }

    // Takes the touch in progress away at this point of the event queue,
    // with no click: for a page whose browser cancelled the touch. Any
    // thread that SDL's event queue allows (the page's own).
    static void QueuePointerCancel();

private:
    SdlPlatform() = default;
    void UpdateDrawableSize();
    void WaitForDrawnFrame();
    Vector2 ToPixels(float windowX, float windowY) const;
    void CancelPointer();
    void OpenPad(int joystickIndex);
    void ClosePad(int instanceId);
    void PadStick(int instanceId, int axis, int value);
    void Rumble(int milliseconds);

    static constexpr long long kNoFinger = -1;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool initialised_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool invisible_ = false;
    void* frameFence_ = nullptr;  // GLsync of the frame presented last
    long long primaryFinger_ = kNoFinger;
    std::vector<_SDL_GameController*> pads_;
    // A pad's left stick moves the focus once each time it is pushed past
    // half way, and again only after it came back towards the middle.
    struct Stick {
        int instanceId = -1;
        int x = 0, y = 0;  // -1, 0 or 1
    };
    std::vector<Stick> sticks_;
    bool padsInitialised_ = false;
    int fallbackFps_ = 60;
    int windowW_ = 0, windowH_ = 0;
    int drawableW_ = 0, drawableH_ = 0;
    std::string driver_;
    std::string glVersion_;
    std::string pendingShot_;
    bool lastShotOk_ = false;
    std::string lastShotError_;
    int pageBands_[3] = {-1, -1, -1};  // the colour last given to the page's bands

    static inline unsigned contextGeneration_ = 0;
    static inline unsigned cancelEvent_ = 0;  // SDL's number for QueuePointerCancel
    static inline int live_ = 0;
};

}  // namespace engine
