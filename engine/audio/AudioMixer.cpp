/*
 * Keeps the voices in a table of slots and sums the playing ones into stereo blocks. A voice's id
 * is its index in voices_, and free_ lists the ids open for reuse. Play, Stop and Set only change
 * a slot's fields under the lock; Mix reads them at its next block, moves the positions on and
 * ends voices that run out. Calls with an id that is out of range or removed do nothing.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"

namespace engine {

// Takes no lock itself: the caller holds mutex_, and the pointer is good only that long, as
// AddVoice may move the slots.
AudioMixer::Voice* AudioMixer::Find(int id) {
    if (id < 0 || id >= static_cast<int>(voices_.size()) || !voices_[static_cast<size_t>(id)].used) return nullptr;
    return &voices_[static_cast<size_t>(id)];
}

const AudioMixer::Voice* AudioMixer::Find(int id) const { return const_cast<AudioMixer*>(this)->Find(id); }

void AudioMixer::Reserve(size_t voices) {
    std::lock_guard lock(mutex_);
    voices_.reserve(voices);
    free_.reserve(voices);
}

int AudioMixer::AddVoice() {
    std::lock_guard lock(mutex_);
    int id;
    if (!free_.empty()) {
        // The id freed last is reused first, so an id kept after RemoveVoice can come to mean
        // another voice.
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<int>(voices_.size());
        voices_.emplace_back();
    }
    voices_[static_cast<size_t>(id)] = Voice{};
    voices_[static_cast<size_t>(id)].used = true;
    return id;
}

void AudioMixer::RemoveVoice(int id) {
    AudioClip::Samples release;  // the samples may go after the lock is let go
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    release = std::move(v->clip);
    *v = Voice{};
    // The reset above cleared used, so a second removal stops at Find and no id is listed twice.
    free_.push_back(id);
}

void AudioMixer::Play(int id, AudioClip::Samples clip, float volume, float pitch, bool loop) {
    // Declared before the guard and so destroyed after it: if this is the last owner, the samples
    // are freed without making Mix wait.
    AudioClip::Samples previous;
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    previous = std::move(v->clip);
    v->clip = std::move(clip);
    v->position = 0;
    v->volume = volume;
    v->pitch = pitch;
    v->loop = loop;
    // Mix relies on this: a playing voice has a clip of at least one frame, so its data can be
    // read and n is never 0.
    v->playing = v->clip && v->clip->size() >= size_t(AudioClip::kChannels);
}

void AudioMixer::Stop(int id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->playing = false;
        v->position = 0;
    }
}

void AudioMixer::Set(int id, float volume, float pitch, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->volume = volume;
        v->pitch = pitch;
        v->loop = loop;
    }
}

AudioMixer::VoiceState AudioMixer::State(int id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return {};
    // The fraction is cut off: 10.75 reports frame 10.
    return {v->playing, static_cast<long long>(v->position)};
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size() - free_.size();
}

float AudioMixer::LastPeak() const {
    std::lock_guard lock(mutex_);
    return lastPeak_;
}

unsigned long long AudioMixer::MixedFrames() const {
    std::lock_guard lock(mutex_);
    return mixed_;
}

void AudioMixer::SetHeld(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
}

bool AudioMixer::Held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    constexpr int ch = AudioClip::kChannels;
    // Voices are added on top of this, and a held mixer returns with just the silence.
    std::fill(out, out + size_t(frames) * ch, 0.0f);
    std::lock_guard lock(mutex_);
    if (held_) {
        lastPeak_ = 0;
        return;
    }
    for (Voice& v : voices_) {
        if (!v.used || !v.playing) continue;
        const float* s = v.clip->data();
        const double n = double(v.clip->size() / ch);
        for (int f = 0; f < frames; ++f) {
            // Pitch resamples: the read point moves `pitch` frames per output
            // frame, between two frames by linear interpolation.
            const auto i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - double(i));
            size_t j = i + 1;
            // With n = 4 and position 3.5, i is 3 and j would be 4: a loop blends frame 3 halfway
            // into frame 0, otherwise frame 3 blends with itself.
            if (double(j) >= n) j = v.loop ? 0 : i;  // the last frame is held, not faded
            for (int c = 0; c < ch; ++c) {
                const float a = s[i * ch + c];
                const float b = s[j * ch + c];
                out[size_t(f) * ch + c] += (a + (b - a) * frac) * v.volume;
            }
            v.position += v.pitch;
            if (v.position >= n) {
                if (v.loop) {
                    // Keeps the overshoot, so the loop stays in time: 3.5 plus pitch 1.5 is 5,
                    // which becomes 1 when n is 4. It also covers a step longer than the clip.
                    v.position = std::fmod(v.position, n);
                } else {
                    v.playing = false;
                    v.position = 0;
                    break;
                }
            }
        }
    }
    // Read once, so one volume holds for the whole block.
    const float master = AudioListener::Volume();
    float peak = 0;
    for (size_t k = 0; k < size_t(frames) * ch; ++k) {
        const float x = out[k] * master;
        // Taken after the master volume but before the clamp: two voices at 0.8 under a master of
        // 1 give a peak of 1.6 and an output of 1.
        peak = std::max(peak, std::fabs(x));
        out[k] = std::clamp(x, -1.0f, 1.0f);
    }
    lastPeak_ = peak;
    mixed_ += static_cast<unsigned long long>(frames);
}

}  // namespace engine
