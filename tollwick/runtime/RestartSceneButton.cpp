#include "tollwick/runtime/RestartSceneButton.h"

#include "engine/scene/SceneManager.h"

namespace Tollwick {

void RestartSceneButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void RestartSceneButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) {
        button->onClick.AddListener([] {
            auto& scenes = engine::Engine::Current().Scenes();
            scenes.LoadScene(scenes.ActiveBuildIndex());
        });
    }
}

}  // namespace Tollwick
