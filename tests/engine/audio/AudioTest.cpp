/*
 * Drives the audio engine with clips of known samples and checks the peaks, positions and play
 * flags that follow by arithmetic. A test builds a clip, hands it to a source, plays it and pulls
 * blocks with Mix; the fixture's device starts paused, so positions are exact frame counts. Two
 * tests let the device thread mix instead, and pause it again before they check peaks. The WAV
 * tests write files to a temporary directory, and the valid ones are compared with SDL's own
 * conversion. The lifetime test builds its own engine, because it has to destroy the audio system
 * while the source still exists.
 */
#include <unistd.h>

#include <string>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Template.h"
#include "tests/support/Frames.h"

using namespace engine;

TEST_F(AudioTest, DeviceOpensOnTheDummyDriverHeadless) {
    EXPECT_TRUE(audio.HasDevice());
    EXPECT_EQ(audio.DriverName(), "dummy");
}

TEST_F(AudioTest, ClipLoadsByResourceNameConvertedToTheMixFormat) {
    AudioClip* jump = Resources::Load<AudioClip>("Jump");
    ASSERT_NE(jump, nullptr);
    SDL_AudioSpec wavFormat;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    const std::string file = std::string(OCTAROLL_ASSETS_DIR) + "/Resources/Jump.wav";
    ASSERT_NE(SDL_LoadWAV(file.c_str(), &wavFormat, &buf, &len), nullptr);
    // Bytes become seconds by dividing by bytes per sample, channels and rate: 192000 bytes of
    // 16-bit stereo at 48000 Hz are 192000 / 2 / 2 / 48000 = 1 second.
    const double seconds =
        double(len) / (SDL_AUDIO_BITSIZE(wavFormat.format) / 8) / wavFormat.channels / wavFormat.freq;
    SDL_FreeWAV(buf);
    EXPECT_NEAR(jump->Length(), seconds, 0.005);
    EXPECT_EQ(jump->Data()->size(), size_t(jump->Frames()) * 2);
    float peak = 0;
    for (float s : *jump->Data()) peak = std::max(peak, std::fabs(s));
    // The lower bound rejects a clip that came out silent; the upper one rejects samples left in
    // integer scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_EQ(Resources::Load<AudioClip>("Jump"), jump);  // loaded once
}

namespace {

// A PCM WAV file of `frames` frames; sample i of channel c is a saw that
// reaches both ends of the range.
void WriteWav(const std::filesystem::path& file, int channels, int rate, int bits, int frames) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // The saw climbs from -1 to just under 1 and wraps about every 154 frames (2 / 0.013).
            // Channel 1 runs 0.5 ahead, so frame 0 holds -1 and -0.5, and swapped or merged
            // channels show up.
            const double v = std::fmod(i * 0.013 + c * 0.5, 2.0) - 1.0;
            if (bits == 8) {
                // 8-bit WAV samples are unsigned around 128: -1 is stored as 1, 0 as 128.
                data += char(uint8_t(std::lround(v * 127) + 128));
            } else {
                // The two halves scale differently because int16_t reaches -32768 but only 32767;
                // a value near +1 times 32768 could round past the top and wrap to a negative
                // sample.
                const int16_t x = int16_t(v < 0 ? std::lround(v * 32768) : std::lround(v * 32767));
                data += char(x & 0xFF);
                data += char((x >> 8) & 0xFF);
            }
        }
    }
    // Writes the low n bytes of v, lowest first, as WAV headers need: le(16, 4) gives 10 00 00 00
    // in hex.
    auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    const int block = channels * bits / 8;
    std::ofstream out(file, std::ios::binary);
    // The RIFF size leaves out its own 8-byte header, so it is 4 bytes for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's header, plus the samples: 36 + data.size(). Format
    // tag 1 means integer PCM.
    out << "RIFF" << le(uint32_t(36 + data.size()), 4) << "WAVE"
        << "fmt " << le(16, 4) << le(1, 2) << le(uint32_t(channels), 2) << le(uint32_t(rate), 4)
        << le(uint32_t(rate * block), 4) << le(uint32_t(block), 2) << le(uint32_t(bits), 2) << "data"
        << le(uint32_t(data.size()), 4) << data;
}

// What SDL's own loader and converter make of the file: stereo floats at the mixer's rate.
std::vector<float> ConvertedBySdl(const std::filesystem::path& file) {
    SDL_AudioSpec stored;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // An empty result stands for a failed load; the caller asserts that it is not empty before
    // comparing.
    if (!SDL_LoadWAV(file.string().c_str(), &stored, &buf, &len)) return {};
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_F32SYS, 2, AudioClip::kSampleRate);
    // SDL converts in place, so the buffer must have room for the largest stage: a 2-byte mono
    // sample ends as an 8-byte stereo float frame. The samples are copied out of SDL's buffer,
    // which can then be freed.
    std::vector<Uint8> bytes(size_t(len) * size_t(std::max(cvt.len_mult, 1)));
    std::copy(buf, buf + len, bytes.begin());
    SDL_FreeWAV(buf);
    int converted = int(len);
    // When the file is already in the target format there is nothing to convert, and the byte
    // count stays len.
    if (cvt.needed) {
        cvt.buf = bytes.data();
        cvt.len = int(len);
        SDL_ConvertAudio(&cvt);
        converted = cvt.len_cvt;
    }
    std::vector<float> out(size_t(converted) / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

}  // namespace

// The mixer's own rate in 16 bits is read without SDL; every format gives
// what SDL's converter gives.
TEST_F(AudioTest, WavFormatsLoadAsSdlConvertsThem) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("octaroll-wav-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        int channels, rate, bits;
    } cases[] = {
        {"mono at the mixer's rate", 1, AudioClip::kSampleRate, 16},
        {"stereo at the mixer's rate", 2, AudioClip::kSampleRate, 16},
        {"mono at 44.1 kHz", 1, 44100, 16},
        {"8-bit mono", 1, AudioClip::kSampleRate, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir / "Saw.wav";
        WriteWav(file, c.channels, c.rate, c.bits, 4801);
        const std::vector<float> want = ConvertedBySdl(file);
        ASSERT_FALSE(want.empty());
        const auto clip = AudioClip::LoadWav(file);
        ASSERT_EQ(clip->Data()->size(), want.size());
        // Samples are compared exactly, with no tolerance, so a direct reader has to scale
        // integers just as SDL does.
        EXPECT_EQ(*clip->Data(), want);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, UnreadableWavIsAnErrorNamingTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("octaroll-audio-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "Broken.wav";
    // The RIFF and WAVE marks sit where a real header has them, so a check of those marks alone
    // would let the file through; the text after them is no valid chunk.
    std::ofstream(file, std::ios::binary) << "RIFF....WAVEnot really";
    try {
        AudioClip::LoadWav(file);
        ADD_FAILURE() << "a broken file loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), file.string());
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, PlayRestartsTheClip) {
    AudioSource* s = Source(Ramp(4800));
    s->Play();
    Mix(1000);
    EXPECT_EQ(s->TimeSamples(), 1000);
    s->Play();
    // The position is back at 0 as soon as Play returns, before another block is mixed.
    EXPECT_EQ(s->TimeSamples(), 0);
    const std::vector<float> out = Mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);  // the ramp's first frame again
    EXPECT_FLOAT_EQ(out[18], 9.0f / 4800);
    EXPECT_EQ(s->TimeSamples(), 10);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, TwoSourcesOverlapButOneSourcePlayedTwiceDoesNot) {
    AudioSource* a = Source(Constant(0.25f));
    AudioSource* b = Source(Constant(0.5f));
    a->Play();
    a->Play();
    Mix(256);
    // A second voice for the same source would have summed to 0.5.
    EXPECT_FLOAT_EQ(audio.Snapshot().lastPeak, 0.25f);
    b->Play();
    Mix(256);
    EXPECT_FLOAT_EQ(audio.Snapshot().lastPeak, 0.75f);
    const AudioSystem::State state = audio.Snapshot();
    ASSERT_EQ(state.sources.size(), 2u);
    EXPECT_TRUE(state.sources[0].playing && state.sources[1].playing);
    // The first source ran through both blocks of 256 frames, the second only through the later
    // one. The peak above is their sum, 0.25 + 0.5.
    EXPECT_EQ(state.sources[0].position, 512);
    EXPECT_EQ(state.sources[1].position, 256);
    a->Stop();
    Mix(256);
    EXPECT_FLOAT_EQ(audio.Snapshot().lastPeak, 0.5f);
}

TEST_F(AudioTest, ListenerVolumeZeroMutesEverythingAtOnce) {
    AudioSource* a = Source(Constant(0.25f));
    AudioSource* b = Source(Constant(0.5f), 0.5f);
    a->Play();
    b->Play();
    Mix(128);
    // 0.25 at full volume plus 0.5 at half volume makes 0.5; with the listener at 0.5 further
    // down, the same mix peaks at 0.25.
    EXPECT_FLOAT_EQ(audio.Snapshot().lastPeak, 0.5f);
    AudioListener::SetVolume(0);
    const std::vector<float> out = Mix(128);
    EXPECT_EQ(audio.Snapshot().lastPeak, 0.0f);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0; }));
    EXPECT_TRUE(a->IsPlaying());  // muted sounds still run on
    EXPECT_EQ(a->TimeSamples(), 256);
    AudioListener::SetVolume(0.5f);
    Mix(128);
    EXPECT_FLOAT_EQ(audio.Snapshot().lastPeak, 0.25f);
    AudioListener::SetVolume(7);
    EXPECT_EQ(AudioListener::Volume(), 1);
}

namespace {
// One pitch, the output frames to mix, and the clip position expected afterwards, which is frames
// * pitch: 1000 frames at 1.1 end at 1100.
struct PitchCase {
    float pitch;
    int frames;
    long long position;
};
class PitchTest : public AudioTest, public ::testing::WithParamInterface<PitchCase> {};
}  // namespace

TEST_P(PitchTest, PitchChangesThePlayRate) {
    const PitchCase c = GetParam();
    const int length = 48000;
    AudioSource* s = Source(Ramp(length), 1, c.pitch);
    s->Play();
    const std::vector<float> out = Mix(c.frames);
    EXPECT_EQ(s->TimeSamples(), c.position);
    // Output frame k reads the clip at k * pitch, between frames.
    const int k = c.frames - 1;
    // At pitch 1.5 the last frame is k = 479, which reads the clip at 718.5. Taking the nearest
    // whole frame instead would be off by 0.5 / 48000, about 1e-5, ten times the tolerance.
    EXPECT_NEAR(out[size_t(k) * 2], float(k) * c.pitch / length, 1e-6f);
}

// 1.1 has no exact float value, so its longer run also shows that the rounding error in each step
// does not add up to a whole frame.
INSTANTIATE_TEST_SUITE_P(Rates, PitchTest,
                         ::testing::Values(PitchCase{1, 480, 480}, PitchCase{2, 480, 960}, PitchCase{0.5f, 480, 240},
                                           PitchCase{1.5f, 480, 720}, PitchCase{1.1f, 1000, 1100}));

TEST_F(AudioTest, ClipEndsOrLoops) {
    AudioSource* once = Source(Constant(0.25f, 100));
    AudioSource* looped = Source(Constant(0.25f, 100), 1, 1, true);
    once->Play();
    looped->Play();
    // 150 frames run past the 100-frame clips: the plain source stops and rewinds to 0, the looped
    // one carries on at 150 - 100 = 50.
    Mix(150);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->TimeSamples(), 0);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_EQ(looped->TimeSamples(), 50);
}

TEST_F(AudioTest, SettingsChangeAPlayingSourceAndBadValuesAreClamped) {
    AudioSource* s = Source(Constant(0.5f));
    s->Play();
    Mix(64);
    s->SetVolume(0.5f);
    Mix(64);
    EXPECT_FLOAT_EQ(audio.Snapshot().lastPeak, 0.25f);
    s->SetVolume(3);
    s->SetPitch(-2);
    // Volume is capped at 1 and pitch is held between 0 and 3, so a negative pitch stops at 0 and
    // does not play backwards.
    EXPECT_EQ(s->Volume(), 1);
    EXPECT_EQ(s->Pitch(), 0);
    s->SetPitch(9);
    EXPECT_EQ(s->Pitch(), 3);
}

TEST_F(AudioTest, PlayWithoutAClipOrWhileSwitchedOffIsRefusedWithALogLine) {
    LogCapture log;
    AudioSource* s = Source(nullptr);
    s->Play();
    EXPECT_TRUE(log.ContainsSubstring("no clip"));
    s->SetClip(Constant(0.5f));
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.ContainsSubstring("switched off"));
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakePlaysWhenEnabled) {
    AudioSource* s = Source(Constant(0.5f), 1, 1, true);
    // Source() turns play-on-awake off, so it is switched on here. Making the owner active again
    // then starts the sound without another call to Play.
    s->SetPlayOnAwake(true);
    s->Play();
    s->Owner().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Owner().SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, SourceFromDataPlaysItsClipOnAwake) {
    const Json root = Json::parse(R"({
        "name": "Speaker",
        "components": [{"type": "AudioSource",
                        "fields": {"clip": "Resources/Coin.wav", "volume": 0.4, "pitch": 1.5,
                        "playOnAwake": true}}]})");
    Template tpl("Speaker.template.json", root);
    SceneObject* obj = tpl.Instantiate();
    auto* s = obj->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Clip());
    // The data names the clip by path and extension, yet the loaded clip carries the bare name.
    EXPECT_EQ(s->Clip()->Name(), "Coin");
    EXPECT_FLOAT_EQ(s->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(s->Pitch(), 1.5f);
    EXPECT_TRUE(s->IsPlaying());
    Mix(100);
    // The pitch from the data is at work in the mixer too: 100 frames * 1.5 = 150.
    EXPECT_EQ(s->TimeSamples(), 150);
}

TEST_F(AudioTest, TheDeviceThreadMixesOnItsOwn) {
    AudioSource* s = Source(Constant(0.25f), 1, 1, true);
    s->Play();
    audio.SetDevicePaused(false);
    // The deadline turns a device thread that never runs into a failed check below instead of an
    // endless wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio.Snapshot().mixedFrames < 4096 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.SetDevicePaused(true);
    const AudioSystem::State state = audio.Snapshot();
    EXPECT_GE(state.mixedFrames, 4096u);
    EXPECT_FLOAT_EQ(state.lastPeak, 0.25f);
    EXPECT_GT(s->TimeSamples(), 0);
}

TEST_F(AudioTest, DestroyedSourcesStopSafelyWhileTheDeviceMixes) {
    audio.SetDevicePaused(false);
    AudioClip* clip = Constant(0.01f);
    for (int round = 0; round < 20; ++round) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < 10; ++i) {
            // Looping voices do not run out by themselves, so an empty mixer at the end can only
            // come from the sources being destroyed. The pitches run from 1.0 to 1.9.
            AudioSource* s = Source(clip, 1, 1.0f + float(i) * 0.1f, true);
            s->Play();
            made.push_back(&s->Owner());
        }
        engine.RunFrame(test_support::kFineStep);
        // Gives the device thread time to be mixing these voices when their sources are destroyed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (SceneObject* o : made) Destroy(o);
        engine.RunFrame(test_support::kFineStep);
    }
    EXPECT_TRUE(audio.Snapshot().sources.empty());
    EXPECT_EQ(audio.Mixer().VoiceCount(), 0u);
    audio.SetDevicePaused(true);
    Mix(64);
    EXPECT_EQ(audio.Snapshot().lastPeak, 0.0f);
}

// Without the fixture the audio types have to be registered by hand. The source loops, so reaching
// the clip's end cannot be why it stops; closing the system is.
TEST(AudioLifetime, SourcesOutliveTheirSystemQuietly) {
    RegisterAudioTypes();
    Engine engine{EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    auto clip = AudioClip::FromFrames("Tone", std::vector<float>(9600, 0.1f));
    auto audio = std::make_unique<AudioSystem>(engine);
    auto* s = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->SetClip(clip.get());
    s->SetLoop(true);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    audio.reset();  // the device closes under a playing source
    EXPECT_FALSE(s->IsPlaying());
    s->Play();  // no sound output any more: silence, no crash
    EXPECT_FALSE(s->IsPlaying());
    // The source is torn down with no audio system left, and a frame is run before the object is
    // expected to be gone.
    Destroy(&s->Owner());
    engine.RunFrame(test_support::kFineStep);
    EXPECT_EQ(engine.FindObject("Speaker"), nullptr);
}
