#include "engine/audio/AudioSystem.h"

#include "engine/platform/Application.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

namespace {

void MixCallback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->Mix(reinterpret_cast<float*>(stream), len / int(sizeof(float) * AudioClip::kChannels));
}

#ifdef __EMSCRIPTEN__
// A page keeps one sound device for its life: the browser's, closed and
// opened again as a new session of the game would, calls back into a
// buffer that is gone. Each audio system takes it over in turn (no threads
// there: the callback runs between frames).
constexpr bool kKeepDevice = true;
#else
constexpr bool kKeepDevice = false;
#endif
unsigned keptDevice = 0;
AudioMixer* deviceMixer = nullptr;

void KeptMixCallback(void*, Uint8* stream, int len) {
    if (deviceMixer) MixCallback(deviceMixer, stream, len);
    else std::fill(stream, stream + len, Uint8(0));
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA writes its own complaints (no card, no default PCM) to stderr while
// SDL probes it. All they mean is "no sound", which we say once ourselves;
// they go to the debug level, for --verbose.
void AlsaToDebug(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Debug(fmt::format("ALSA {}:{} ({}): {}", file ? file : "?", line, function ? function : "?", text));
}

void QuietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The same library SDL opens; it stays loaded with its handler set.
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;  // no ALSA, nothing to quiet
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&AlsaToDebug);
    });
}
#else
void QuietAlsa() {}
#endif

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioSystemConfig config) : EngineSystem(engine), engine_(&engine) {
    if (current_ && current_->engine_ == &engine)
        Log::Warning("A second audio system was made for one engine; the newest one is now in charge.");
    current_ = this;
    // Room for every cue of a scene: a source first played at the run's end
    // joins without growing a list.
    sources_.reserve(32);
    mixer_.Reserve(32);
    if (!config.openDevice) return;
    if (kKeepDevice && keptDevice != 0) {
        device_ = std::exchange(keptDevice, 0u);
        subsystem_ = true;
        deviceMixer = &mixer_;
        if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
        SDL_PauseAudioDevice(device_, config.startPaused ? 1 : 0);
        return;
    }
    if (std::string error; !SdlLibrary::Load(error)) {
        Log::Info(fmt::format("No sound: {}.", error));
        return;
    }

    std::string driver = config.driver;
    const bool forced = !driver.empty();
    if (!forced && !SDL_getenv("SDL_AUDIODRIVER") && engine.GetPlatform().IsHeadless()) driver = "dummy";
    const char* oldHint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::string previous = oldHint ? oldHint : "";
    const char* asked = SDL_getenv("SDL_AUDIODRIVER");
    const std::string probed = !driver.empty() ? driver : (asked ? asked : "");
    if (probed != "dummy" && probed != "disk") QuietAlsa();
    if (!driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), forced ? SDL_HINT_OVERRIDE : SDL_HINT_NORMAL);
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!driver.empty()) {
        // The choice was for this device only.
        if (oldHint) SDL_SetHint(SDL_HINT_AUDIODRIVER, previous.c_str());
        else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!initialised) {
        Log::Info(fmt::format("No sound: the audio system could not start ({}).", SDL_GetError()));
        return;
    }
    subsystem_ = true;
    if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;

    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = static_cast<Uint16>(std::clamp(config.bufferFrames, 64, 8192));
    want.callback = kKeepDevice ? KeptMixCallback : MixCallback;
    want.userdata = &mixer_;
    if (kKeepDevice) deviceMixer = &mixer_;
    SDL_AudioSpec have{};
    // The format is fixed: SDL converts for the hardware if it must.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        Log::Info(fmt::format("No sound: the audio device could not be opened ({}).", SDL_GetError()));
        return;
    }
    SDL_PauseAudioDevice(device_, config.startPaused ? 1 : 0);
}

AudioSystem::~AudioSystem() {
    if (kKeepDevice && device_) {
        SDL_PauseAudioDevice(device_, 1);
        deviceMixer = nullptr;
        keptDevice = std::exchange(device_, 0u);
        subsystem_ = false;
    }
    // Closing waits for the callback to return; only then may the mixer go.
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->voice_ = -1;
    }
    sources_.clear();
    if (current_ == this) current_ = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return current_ && current_->engine_ == Engine::CurrentOrNull() ? current_ : nullptr;
}

void AudioSystem::LeaveDeviceForExit() {
    // Pausing returns once the callback has; after that it is never called.
    if (device_) SDL_PauseAudioDevice(device_, 1);
    // With both cleared, the destructor neither closes the device nor quits the subsystem.
    device_ = 0;
    subsystem_ = false;
}

void AudioSystem::OnFrameStart() {
    const bool hold = engine_->Paused() || !Application::IsFocused();
    if (hold == held_) return;
    held_ = hold;
    mixer_.SetHeld(hold);
}

void AudioSystem::SetDevicePaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

AudioSystem::State AudioSystem::Snapshot() const {
    State state;
    // The mixer is asked once per source, so with the device running the positions can come from
    // different blocks.
    for (AudioSource* s : sources_) {
        const AudioMixer::VoiceState v = mixer_.State(s->voice_);
        AudioClip* clip = s->Clip().Get();
        state.sources.push_back({Ref<AudioSource>(s), clip ? clip->Name() : std::string(), v.playing, v.position});
    }
    state.lastPeak = mixer_.LastPeak();
    state.mixedFrames = mixer_.MixedFrames();
    return state;
}

int AudioSystem::Link(AudioSource& source) {
    sources_.push_back(&source);
    source.system_ = this;
    source.voice_ = mixer_.AddVoice();
    return source.voice_;
}

void AudioSystem::Unlink(AudioSource& source) {
    // The voice goes first, while its id is still known. Leaving the list then keeps Snapshot and
    // the destructor from touching a destroyed source.
    mixer_.RemoveVoice(source.voice_);
    std::erase(sources_, &source);
    source.system_ = nullptr;
    source.voice_ = -1;
}

}  // namespace engine
