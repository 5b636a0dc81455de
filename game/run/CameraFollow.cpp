/*
 * Records the ball-minus-camera gap at start, then moves only the camera's z each frame.
 */
#include "game/run/CameraFollow.h"

void CameraFollow::OnStart() {
    offset = playerTransform->Position() - GetTransform().Position();
    targetPos = GetTransform().Position();
}

void CameraFollow::OnUpdate() {
    targetPos.z = playerTransform->Position().z - offset.z;
    GetTransform().SetPosition(targetPos);
}
