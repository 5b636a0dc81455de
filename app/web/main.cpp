// octaroll in a browser page. The page mounts the lasting file system and
// reads it back before main runs; main hands the frames to the browser.

#include <emscripten.h>

#include <memory>
#include <string>

#include "app/web/WebGame.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlPlatform.h"

namespace {

WebGame* game = nullptr;
bool started = false;

void Frame() {
    // The window is opened once the browser's loop is set, so that the
    // swap interval it sets has a loop to apply to.
    if (!started) {
        started = true;
        if (!game->Start()) {
            emscripten_cancel_main_loop();
            return;
        }
    }
    game->Frame();
}

const char* Keep(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* octaroll_summary() { return Keep(game ? game->Summary() : "{}"); }
EMSCRIPTEN_KEEPALIVE const char* octaroll_stored_values() { return Keep(game ? game->StoredValues() : "{}"); }
EMSCRIPTEN_KEEPALIVE const char* octaroll_take_advice() { return Keep(game ? game->TakeAdvice() : ""); }
EMSCRIPTEN_KEEPALIVE const char* octaroll_language() { return Keep(engine::Application::SystemLanguage()); }
// Another tab is to play: what the game holds is saved (the page then stores
// it), and no frame follows.
EMSCRIPTEN_KEEPALIVE void octaroll_save_and_stop() {
    if (game) game->SaveProgress();
    emscripten_cancel_main_loop();
}
// The phone was turned on its side (the page covers the game) or back upright.
EMSCRIPTEN_KEEPALIVE void octaroll_set_covered(int covered) {
    if (game) game->SetCovered(covered != 0);
}
// The browser cancelled a touch (touchcancel, pointercancel): it ends with no click.
EMSCRIPTEN_KEEPALIVE void octaroll_cancel_touch() { engine::SdlPlatform::QueuePointerCancel(); }
}

int main() {
    game = new WebGame();  // lives as long as the page
    emscripten_set_main_loop(Frame, 0, false);
    // The first frame now rather than at the next animation frame: a first
    // start is not kept waiting for the screen's next refresh.
    Frame();
    return 0;
}
