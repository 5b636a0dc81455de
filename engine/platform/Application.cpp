#include "engine/platform/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

namespace {

std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}

Application::DeviceHooks& Hooks() {
    static Application::DeviceHooks hooks;
    return hooks;
}

std::string LowerScheme(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

#ifdef __EMSCRIPTEN__
// In a browser a link opens in a new tab, which gets no hold on the game's page.
// clang-format off
EM_JS(int, OpenInNewTab, (const char* url), {
    // With noopener the browser hands back no tab even when it opened one.
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
});
// clang-format on

bool OpenWithSystem(const std::string& url) { return OpenInNewTab(url.c_str()) != 0; }
#else
// The desktop opens links for us; an argument vector, never a shell, so
// nothing in the link can become a command.
bool OpenWithSystem(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener may write to its output; it goes nowhere, but it must not fail.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning(rc == ENOENT
                         ? std::string("Could not open the link: xdg-open is not available.")
                         : fmt::format("Could not open the link: starting xdg-open failed ({}).", std::strerror(rc)));
        return false;
    }
    // Reap the opener without blocking the frame, so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
#endif

}  // namespace

bool Application::OpenURL(std::string_view url) {
    const std::string scheme = LowerScheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        Log::Warning("Refused to open a link that is not http, https or market: " + std::string(url));
        return false;
    }
    if (url.size() > Application::kMaxLinkLength) {
        Log::Warning(fmt::format("Refused to open a link of {} characters; links are at most {}.", url.size(),
                                 Application::kMaxLinkLength));
        return false;
    }
    const std::string link(url);
    if (Handler()) return Handler()(link);
    return OpenWithSystem(link);
}

void Application::SetURLHandler(std::function<bool(const std::string&)> handler) { Handler() = std::move(handler); }

void Application::SetDeviceHooks(DeviceHooks hooks) {
    Hooks() = std::move(hooks);
    // A platform that comes late still learns what the game wants now.
    if (screenKeptOn_ && Hooks().keepScreenOn) Hooks().keepScreenOn(true);
}

void Application::KeepScreenOn(bool on) {
    if (on == screenKeptOn_) return;
    screenKeptOn_ = on;
    if (Hooks().keepScreenOn) Hooks().keepScreenOn(on);
}

void Application::Vibrate(int milliseconds) {
    if (milliseconds > 0 && Hooks().vibrate) Hooks().vibrate(milliseconds);
}

void Application::ResetRequests() {
    pauseRequested_ = false;
    KeepScreenOn(false);
}

std::string Application::SystemLanguage() {
    static const std::map<std::string, std::string> names = {
        {"ar", "Arabic"},     {"bg", "Bulgarian"}, {"ca", "Catalan"},  {"cs", "Czech"},     {"da", "Danish"},
        {"de", "German"},     {"el", "Greek"},     {"en", "English"},  {"es", "Spanish"},   {"et", "Estonian"},
        {"fi", "Finnish"},    {"fr", "French"},    {"he", "Hebrew"},   {"hu", "Hungarian"}, {"id", "Indonesian"},
        {"is", "Icelandic"},  {"it", "Italian"},   {"ja", "Japanese"}, {"ko", "Korean"},    {"lt", "Lithuanian"},
        {"lv", "Latvian"},    {"nb", "Norwegian"}, {"nl", "Dutch"},    {"no", "Norwegian"}, {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},  {"sk", "Slovak"},    {"sl", "Slovenian"},
        {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},  {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
        {"zh", "Chinese"},
    };
    // "pt_BR.UTF-8@euro" is Portuguese.
    auto codeOf = [](std::string_view locale) {
        std::string code(locale.substr(0, std::min(locale.find_first_of("_.@"), locale.size())));
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return code;
    };
    // LANGUAGE is the desktop's list of preferred languages ("fr:de"): its
    // first one the game can name wins over the locale.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const size_t colon = std::min(rest.find(':'), rest.size());
            if (auto it = names.find(codeOf(rest.substr(0, colon))); it != names.end()) return it->second;
            rest.remove_prefix(std::min(colon + 1, rest.size()));
        }
    }
    // Then the POSIX order of precedence for the message language.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string locale;
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    const std::string code = codeOf(locale);
    if (code.empty() || code == "c" || code == "posix") return "English";
    auto it = names.find(code);
    return it != names.end() ? it->second : "Unknown";
}

}  // namespace engine
