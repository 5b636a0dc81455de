#pragma once
// One plank of the endless track. The root stands on the roll axis at the
// plank's front end; a carrier child holds the box and the gem, and eases
// into place from wherever it starts.

#include "engine/scene/Engine.h"

class Cube : public engine::Component {
public:
    engine::Ref<engine::Transform> cube;          // the visible box
    engine::Ref<engine::Transform> cubePosition;  // the carrier of box and gem
    engine::Ref<engine::SceneObject> gem;
    float length = 4;
    float width = 1;
    float offset = 1.2f;  // set before the plank first updates; SetLength wakes a resting plank
    int id = 0;

    float Length() const { return length; }
    void SetLength(float value);
    float Offset() const { return offset; }
    static constexpr float Height() { return 0.25f; }

    void UpdateScale();
    void SetGemEnabled(bool enabled);
    bool Equals(const Cube& other) const { return other.id == id; }
    bool operator==(const Cube& other) const { return Equals(other); }

    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Vector3 cubePos() const { return {0, offset, -length * 0.5f}; }
};
