#pragma once
// A sound, decoded once into the mixer's own format: interleaved 32-bit
// float stereo frames at 48 kHz. The audio device is opened in that format
// too (SDL converts for the hardware), so playing a clip never converts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

class AudioClip final : public Asset {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    using Samples = std::shared_ptr<const std::vector<float>>;

    AudioClip() = default;

    // A clip from interleaved stereo frames already at kSampleRate.
    static std::unique_ptr<AudioClip> FromFrames(std::string name, std::vector<float> interleaved);
    // Decodes a WAV file of any format SDL reads. Throws DataError naming
    // the file when it cannot be read.
    static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file);

    // Length in frames (one sample per channel).
    long long Frames() const { return frames_; }
    float Length() const { return float(frames_) / kSampleRate; }
    int Frequency() const { return kSampleRate; }
    int Channels() const { return kChannels; }

    // Shared with the mixer, so a voice keeps its samples even if the clip
    // is unloaded while it plays.
    const Samples& Data() const { return samples_; }

private:
    Samples samples_ = std::make_shared<const std::vector<float>>();
    long long frames_ = 0;
};

}  // namespace engine
