#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/data/LoadContext.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::FromFrames(std::string name, std::vector<float> interleaved) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->SetType(TypeRegistry::Of<AudioClip>());
    if (interleaved.size() % kChannels) interleaved.pop_back();  // half a frame is no frame
    clip->frames_ = static_cast<long long>(interleaved.size() / kChannels);
    clip->samples_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    const std::string path = file.string();
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length))
        throw DataError(path, "", fmt::format("not a readable WAV file: {}", SDL_GetError()));
    // SDL 2.26's audio stream drops the tail of a resampled sound at its
    // flush; the one-shot converter keeps every frame.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, kChannels,
                          kSampleRate) < 0) {
        SDL_FreeWAV(buffer);
        throw DataError(path, "", fmt::format("cannot convert this WAV format: {}", SDL_GetError()));
    }
    std::vector<Uint8> bytes(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(buffer, buffer + length, bytes.begin());
    SDL_FreeWAV(buffer);
    int converted = static_cast<int>(length);
    if (cvt.needed) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0)
            throw DataError(path, "", fmt::format("cannot convert this WAV file: {}", SDL_GetError()));
        converted = cvt.len_cvt;
    }
    std::vector<float> samples(size_t(converted) / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return FromFrames(file.stem().string(), std::move(samples));
}

}  // namespace engine
