#pragma once
// The three sound cues, one source each so they overlap freely. The first
// one made stays for the life of the game; a copy brought by a later scene
// takes its whole scene object with it.

#include "engine/audio/AudioSource.h"
#include "engine/scene/Engine.h"

class AudioManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> uiClick;
    engine::Ref<engine::AudioSource> jump;
    engine::Ref<engine::AudioSource> gemCollect;

    static AudioManager* Current() { return instance.Get(); }

    void OnCreated() override;
    void OnStart() override;
    void OnDestroyed() override;

    void UIClick();
    void GemCollect();
    void Jump();

private:
    static inline engine::Ref<AudioManager> instance;
    engine::AudioSource* MakeSource(const char* clipName);
};
