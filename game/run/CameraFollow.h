#pragma once
// Keeps the camera at its start-up distance behind the ball along Z. Height,
// side and angle stay as the scene set them, so jumps and falls do not shake
// the view.

#include "engine/scene/Engine.h"

class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::Transform> playerTransform;
    engine::Vector3 offset;
    engine::Vector3 targetPos;

    void OnStart() override;
    void OnUpdate() override;
};
