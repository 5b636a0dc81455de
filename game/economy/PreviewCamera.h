#pragma once
// Keeps the camera on its object looking at the UI's world, where one unit
// is one screen pixel: orthographic, straight along +Z, over the whole
// screen. Models placed at a UI rectangle's position (the shop's previews)
// then show right there, under the UI drawn after them.

#include "engine/scene/Engine.h"

class PreviewCamera : public engine::Component {
public:
    float distance = 1000;  // in front of the UI plane, in pixels

    void OnStart() override { Fit(); }
    void OnUpdate() override { Fit(); }

    void Fit();
};
