/*
 * The first instance claims the static reference in OnCreated, and OnStart builds sources only for
 * that holder. Each cue method then plays its own source.
 */
#include "game/run/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/data/Resources.h"

void AudioManager::OnCreated() {
    if (instance && instance.Get() != this) {
        engine::Destroy(&Owner());
    } else {
        instance = this;
    }
    engine::DontDestroyOnLoad(&Owner());
}

void AudioManager::OnStart() {
    // A copy on its way out needs no sources.
    if (instance.Get() != this) return;
    uiClick = MakeSource("UIClick");
    engine::AudioSource* coin = MakeSource("Coin");
    coin->SetPitch(1.5f);
    coin->SetVolume(0.4f);
    gemCollect = coin;
    engine::AudioSource* land = MakeSource("Jump");
    land->SetVolume(0.6f);
    land->SetPitch(1.1f);
    jump = land;
}

void AudioManager::OnDestroyed() {
    // Only the holder clears the reference; a discarded copy must leave the first one reachable.
    if (instance.Get() == this) instance.Reset();
}

engine::AudioSource* AudioManager::MakeSource(const char* clipName) {
    auto* source = Owner().AddComponent<engine::AudioSource>();
    // Keeps the source silent until a cue method plays it.
    source->SetPlayOnAwake(false);
    source->SetClip(engine::Resources::Load<engine::AudioClip>(clipName));
    return source;
}

// A cue asked for before the sources exist plays nothing.
void AudioManager::UIClick() {
    if (uiClick) uiClick->Play();
}

void AudioManager::GemCollect() {
    if (gemCollect) gemCollect->Play();
}

void AudioManager::Jump() {
    if (jump) jump->Play();
}
