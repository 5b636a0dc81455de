/*
 * Refits the camera from the current screen size at start and on each update, so a resize or
 * rotation is followed.
 */
#include "game/economy/PreviewCamera.h"

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

void PreviewCamera::Fit() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    camera->orthographic = true;
    // The orthographic size is half the view's height: a 1080 x 1920 screen gives 960, centred on
    // (540, 960).
    camera->orthographicSize = h * 0.5f;
    camera->nearClipPlane = 1;
    camera->farClipPlane = distance * 2;
    camera->rect = {0, 0, 1, 1};
    GetTransform().SetPositionAndRotation({w * 0.5f, h * 0.5f, -distance}, engine::Quaternion::identity);
}
