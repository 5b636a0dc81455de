#pragma once
// The ball: dressed in the selected skin, scaled to its width, kinematic
// while the run controller steers it, falling under physics after a miss,
// stopped once it is far below the track, and picking up the gems it touches.

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/economy/GameSkin.h"

class SkinManager;

class Player : public engine::Component {
public:
    engine::Ref<SkinManager> skinManager;
    GameSkin skin;  // the look taken at start
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    float playerWidth = 0.5f;  // the ball's diameter

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(engine::Collider& other) override;

    void ActivatePhysics();
    void ResetPos();
};
