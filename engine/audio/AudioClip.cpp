/*
 * Turns WAV bytes into clips of interleaved stereo floats at 48 kHz. LoadWav reads the whole file
 * and tries the plain reader first; only what that one declines goes to SDL, which is loaded at
 * that point and not before. Both routes end in FromFrames, which fixes the name, the type and the
 * frame count and puts the samples behind a shared pointer to const. A file that cannot be read or
 * converted ends in a DataError carrying its path.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/ReadFile.h"
#include "engine/data/LoadContext.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 80 BB 00 00
// gives 48000.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// The game's own sounds are 16-bit PCM at the mixer's rate: read straight
// into stereo floats, with no need of SDL (a headless game never loads it).
// Anything else (another rate, another encoding, a damaged file) is SDL's to
// convert or to refuse: nullopt.
std::optional<std::vector<float>> ReadPlainWav(const std::vector<unsigned char>& bytes) {
    // The size test comes first, so both compares stay inside the buffer.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    const unsigned char* format = nullptr;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = Le32(&bytes[at + 4]);
        const size_t body = at + 8;
        // body never exceeds bytes.size() here, so the subtraction cannot wrap, while body + size
        // could where size_t has 32 bits.
        if (size > bytes.size() - body) return std::nullopt;  // cut short
        // The fields read below reach up to byte 15 of this chunk, hence the minimum of 16.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) format = &bytes[body];
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            data = &bytes[body];
            dataSize = size;
        }
        // A 5-byte chunk at 12 has its body at 20 and the next chunk at 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!format || !data) return std::nullopt;
    const int tag = Le16(format), channels = Le16(format + 2), bits = Le16(format + 14);
    const uint32_t rate = Le32(format + 4);
    if (tag != 1 || bits != 16 || (channels != 1 && channels != 2) || rate != uint32_t(AudioClip::kSampleRate))
        return std::nullopt;
    const size_t frames = dataSize / (2 * size_t(channels));
    std::vector<float> samples(frames * AudioClip::kChannels);
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < AudioClip::kChannels; ++c) {
            // For mono, c % channels is 0 both times, so the one sample goes to left and right.
            const unsigned char* s = data + (f * channels + size_t(c % channels)) * 2;
            // The int16_t cast brings back the sign: 0x8000 becomes -32768 and then -1.0.
            samples[f * AudioClip::kChannels + c] = float(int16_t(Le16(s))) * (1.0f / 32768.0f);
        }
    }
    return samples;
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromFrames(std::string name, std::vector<float> interleaved) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->SetType(TypeRegistry::Of<AudioClip>());
    if (interleaved.size() % kChannels) interleaved.pop_back();  // half a frame is no frame
    // Counted before the move below empties the vector.
    clip->frames_ = static_cast<long long>(interleaved.size() / kChannels);
    clip->samples_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::vector<unsigned char> wav;
    if (std::string why; !ReadWholeFile(file, wav, kAssetFileLimit, why)) throw DataError(path, "", "the file " + why);
    if (auto samples = ReadPlainWav(wav)) return FromFrames(file.stem().string(), std::move(*samples));
    if (std::string error; !SdlLibrary::Load(error))
        throw DataError(path, "", fmt::format("cannot convert this WAV file: {}", error));
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL reads wav in place, so it must outlive this call; the 1 makes SDL close the stream, on
    // failure too.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1, &wavFormat, &buffer, &length))
        throw DataError(path, "", fmt::format("not a readable WAV file: {}", SDL_GetError()));
    // SDL 2.26's audio stream drops the tail of a resampled sound at its
    // flush; the one-shot converter keeps every frame.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, kChannels,
                          kSampleRate) < 0) {
        SDL_FreeWAV(buffer);
        throw DataError(path, "", fmt::format("cannot convert this WAV format: {}", SDL_GetError()));
    }
    // SDL_ConvertAudio works in place, so the buffer must hold the largest intermediate stage,
    // len_mult times the source.
    std::vector<Uint8> bytes(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(buffer, buffer + length, bytes.begin());
    SDL_FreeWAV(buffer);
    int converted = static_cast<int>(length);
    if (cvt.needed) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0)
            throw DataError(path, "", fmt::format("cannot convert this WAV file: {}", SDL_GetError()));
        // Still a count of bytes; without a conversion the source length stands.
        converted = cvt.len_cvt;
    }
    std::vector<float> samples(size_t(converted) / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return FromFrames(file.stem().string(), std::move(samples));
}

}  // namespace engine
