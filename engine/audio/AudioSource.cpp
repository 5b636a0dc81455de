/*
 * Volume, pitch and loop live in the source and are copied to a mixer voice, which the source gets
 * on its first successful Play. That Play links the source to the current audio system, filling in
 * system_ and voice_. Until then the setters only store their values, Stop does nothing, and the
 * source reports silence at position 0. Play hands over all the settings again, so values set
 * earlier reach the voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

AudioSource::~AudioSource() {
    if (system_) system_->Unlink(*this);
}

void AudioSource::SetClip(Ref<AudioClip> clip) {
    if (clip.Get() == clip_.Get()) return;
    // The voice must stop before the swap, or it would go on playing the samples an earlier Play
    // gave it.
    Stop();
    clip_ = clip;
}

void AudioSource::SetVolume(float v) {
    // std::clamp would let a NaN through, since both of its comparisons come out false.
    if (std::isnan(v)) {
        Log::Warning(fmt::format("AudioSource on '{}': a volume must be a number; it was ignored.", Owner().Name()));
        return;
    }
    volume_ = std::clamp(v, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPitch(float p) {
    if (std::isnan(p)) {
        Log::Warning(fmt::format("AudioSource on '{}': a pitch must be a number; it was ignored.", Owner().Name()));
        return;
    }
    pitch_ = std::clamp(p, 0.0f, 3.0f);
    Push();
}

void AudioSource::SetLoop(bool on) {
    loop_ = on;
    Push();
}

void AudioSource::Push() {
    if (system_) system_->Mixer().Set(voice_, volume_, pitch_, loop_);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || IsDestroyed()) {
        Log::Warning(fmt::format("AudioSource on '{}' cannot play while it is switched off.", Owner().Name()));
        return;
    }
    AudioClip* clip = clip_.Get();
    if (!clip) {
        Log::Warning(fmt::format("AudioSource on '{}' has no clip to play.", Owner().Name()));
        return;
    }
    if (!system_) {
        AudioSystem* s = AudioSystem::Current();
        if (!s) return;  // no sound output in this process: silence
        // Link sets system_ and voice_, which the call below needs.
        s->Link(*this);
    }
    system_->Mixer().Play(voice_, clip->Data(), volume_, pitch_, loop_);
}

void AudioSource::Stop() {
    if (system_) system_->Mixer().Stop(voice_);
}

bool AudioSource::IsPlaying() const { return system_ && system_->Mixer().State(voice_).playing; }

long long AudioSource::TimeSamples() const { return system_ ? system_->Mixer().State(voice_).position : 0; }

void AudioSource::OnEnabled() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisabled() { Stop(); }

}  // namespace engine
