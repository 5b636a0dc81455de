#pragma once
// The ball: scaled to its width, kinematic while the run controller steers
// it, falling under physics after a miss, stopped once it is far below the
// track, and picking up the gems it touches.

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"

class Player : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    float playerWidth = 0.5f;  // the ball's diameter

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(engine::Collider& other) override;

    void ActivatePhysics();
    void ResetPos();
};
