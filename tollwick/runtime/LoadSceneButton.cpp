#include "tollwick/runtime/LoadSceneButton.h"

#include "engine/scene/SceneManager.h"

namespace Tollwick {

void LoadSceneButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void LoadSceneButton::OnStart() {
    button = GetComponent<engine::Button>();
    // An unknown scene is reported by the scene manager itself.
    if (button) {
        button->onClick.AddListener([self = engine::Ref<LoadSceneButton>(this)] {
            if (self) engine::Engine::Current().Scenes().LoadScene(self->scenePath);
        });
    }
}

}  // namespace Tollwick
