#include "tollwick/runtime/RestartSceneButton.h"

#include "engine/scene/SceneManager.h"

namespace Tollwick {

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
