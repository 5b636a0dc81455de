#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The application as a phone sees it: frame rate, quitting, links, language.
class Application {
public:
    static int TargetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }

    // Hands a link to the system. Only http, https and market links are
    // opened; anything else is refused with a log line. Returns whether the
    // link was handed on. Links longer than kMaxLinkLength are refused: no
    // store or policy page needs one, and the system would refuse it anyway.
    static constexpr size_t kMaxLinkLength = 8192;
    static bool OpenURL(std::string_view url);
    // Replaces how links reach the system (tests record them).
    static void SetURLHandler(std::function<bool(const std::string&)> handler);

    // The device language as an English name ("English", "German", ...),
    // from the locale environment.
    static std::string SystemLanguage();

    // Whether the player can see and play the game: false while the window
    // is in the background or minimised, or the page is hidden.
    static bool IsFocused() { return focused_; }
    static void SetFocused(bool f) { focused_ = f; }

    // The one way to ask for a pause, from anywhere on the main thread: the
    // window losing focus, the page hidden, Esc, the Back key, a game pad's
    // Start. The engine takes the request at the start of the next frame and
    // pauses only while the game says a pause makes sense.
    static void RequestPause() { pauseRequested_ = true; }
    static bool TakePauseRequest() {
        const bool asked = pauseRequested_;
        pauseRequested_ = false;
        return asked;
    }

    // What a phone does for the game beside the screen: keep the screen on
    // (during a run) and a short buzz of its motor. The platform installs
    // them; without one (headless) the wish is only remembered.
    struct DeviceHooks {
        std::function<void(bool)> keepScreenOn;
        std::function<void(int)> vibrate;  // milliseconds
    };
    static void SetDeviceHooks(DeviceHooks hooks);
    static void KeepScreenOn(bool on);
    static bool ScreenKeptOn() { return screenKeptOn_; }
    static void Vibrate(int milliseconds);

    // Forgets what one engine asked of the machine (a pause not taken, the
    // screen kept on); the hooks stay, they belong to the platform.
    static void ResetRequests();

private:
    static inline int targetFrameRate_ = -1;
    static inline bool quitRequested_ = false;
    static inline bool focused_ = true;
    static inline bool pauseRequested_ = false;
    static inline bool screenKeptOn_ = false;
};

}  // namespace engine
