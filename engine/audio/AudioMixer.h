#pragma once
// The voices behind the sound sources and the code that mixes them. The
// main thread adds, starts and removes voices; the device's thread mixes.
// One lock guards the voices, so the mixer never reads a voice, or the
// samples of a clip, that the main thread has let go.

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer {
public:
    struct VoiceState {
        bool playing = false;
        long long position = 0;  // frames into the clip
    };

    // Room for this many voices before any list grows.
    void Reserve(size_t voices);
    int AddVoice();
    void RemoveVoice(int id);
    // Starts the clip from its first frame (a playing voice restarts).
    void Play(int id, AudioClip::Samples clip, float volume, float pitch, bool loop);
    void Stop(int id);
    // New settings for a voice, playing or not.
    void Set(int id, float volume, float pitch, bool loop);
    VoiceState State(int id) const;
    size_t VoiceCount() const;

    // Mixes `frames` interleaved stereo frames into `out` (overwritten),
    // under the listener's volume. Any thread.
    void Mix(float* out, int frames);
    // While held (the game paused or out of sight) every voice keeps its
    // place and the output is silence; on release they go on from there.
    void SetHeld(bool held);
    bool Held() const;
    // The largest sample of the last mixed block, before limiting to [-1, 1].
    float LastPeak() const;
    unsigned long long MixedFrames() const;

private:
    struct Voice {
        bool used = false;
        AudioClip::Samples clip;
        double position = 0;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool playing = false;
    };
    Voice* Find(int id);
    const Voice* Find(int id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<int> free_;
    float lastPeak_ = 0;
    unsigned long long mixed_ = 0;
    bool held_ = false;
};

}  // namespace engine
