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

    static bool IsFocused() { return focused_; }
    static void SetFocused(bool f) { focused_ = f; }

private:
    static inline int targetFrameRate_ = -1;
    static inline bool quitRequested_ = false;
    static inline bool focused_ = true;
};

}  // namespace engine
