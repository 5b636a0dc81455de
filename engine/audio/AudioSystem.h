#pragma once
// The sound output of one Engine: opens the SDL audio device in the mixer's
// format and mixes in the device's callback thread. Headless, SDL's dummy
// driver is used unless SDL_AUDIODRIVER names another, so a test process
// mixes for real without a sound card. Without a device (none could be
// opened) sources still play, silently, and Render mixes by hand.

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Engine.h"

namespace engine {

class AudioSource;

struct AudioSystemConfig {
    std::string driver;  // empty: dummy when headless, else SDL's choice
    bool openDevice = true;
    bool startPaused = false;  // tests start paused and mix with Render
    int bufferFrames = 512;
};

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine, AudioSystemConfig config = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of the current engine, or nullptr.
    static AudioSystem* Current();

    bool HasDevice() const { return device_ != 0; }
    const std::string& DriverName() const { return driver_; }
    // A paused device stops calling the mixer (and has returned from its last
    // call when this returns).
    void SetDevicePaused(bool paused);
    // For a process about to exit: stops the device calling the mixer and
    // leaves it open for the system to close, so the exit does not wait for
    // SDL's sound thread to wind down.
    void LeaveDeviceForExit();

    // Sound holds while the engine is paused or the game is out of sight.
    void OnFrameStart() override;

    // Mixes `frames` stereo frames now, as the device would.
    void Render(float* out, int frames) { mixer_.Mix(out, frames); }
    AudioMixer& Mixer() { return mixer_; }

    // What the mixer is doing, for tests.
    struct SourceState {
        Ref<AudioSource> source;
        std::string clip;
        bool playing = false;
        long long position = 0;  // frames into the clip
    };
    struct State {
        std::vector<SourceState> sources;  // every source that has played here
        float lastPeak = 0;                // of the last mixed block, before limiting
        unsigned long long mixedFrames = 0;
    };
    State Snapshot() const;

private:
    friend class AudioSource;
    int Link(AudioSource& source);
    void Unlink(AudioSource& source);

    Engine* engine_;
    AudioMixer mixer_;
    bool held_ = false;
    unsigned device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
    std::vector<AudioSource*> sources_;
    static inline AudioSystem* current_ = nullptr;
};

}  // namespace engine
