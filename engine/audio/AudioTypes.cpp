/*
 * Makes audio known to the engine's shared tables: its types by name, a loader for sound files by
 * extension, and a reset step for the volume.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Engine.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioClip>("AudioClip");
    TypeRegistry::Register<AudioSource>("AudioSource")
        .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
        .Property("volume", &AudioSource::Volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch)
        .Property("loop", &AudioSource::Loop, &AudioSource::SetLoop)
        .Property("playOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
    // The lambda spells out its return type so that it yields an Asset pointer.
    Resources::RegisterLoader(
        ".wav", [](const std::filesystem::path& file) -> std::unique_ptr<Asset> { return AudioClip::LoadWav(file); });
    // Listener volume is set by a static call, belonging to no object, so the reset restores it to
    // 1.
    Engine::AddProcessReset("audio", [] { AudioListener::SetVolume(1); });
}

}  // namespace engine
