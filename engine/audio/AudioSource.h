#pragma once
// A sound source on a scene object: plays one clip at a volume and pitch.
// Play starts the clip from its beginning (a playing source restarts); two
// sources play over each other freely. Pitch resamples: 2 plays twice as
// fast and an octave up.

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    ~AudioSource() override;

    Ref<AudioClip> Clip() const { return clip_; }
    // A new clip stops the old one.
    void SetClip(Ref<AudioClip> clip);

    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to [0, 1]
    float Pitch() const { return pitch_; }
    void SetPitch(float p);  // clamped to [0, 3]
    bool Loop() const { return loop_; }
    void SetLoop(bool on);
    // Plays the clip each time the source becomes enabled.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Frames played into the clip.
    long long TimeSamples() const;

    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class AudioSystem;
    void Push();

    Ref<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    AudioSystem* system_ = nullptr;
    int voice_ = -1;
};

}  // namespace engine
