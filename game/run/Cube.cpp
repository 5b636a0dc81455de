#include "game/run/Cube.h"

#include "engine/core/Random.h"
#include "game/run/GameManager.h"

namespace {
// How close to its rest a carrier eases before it is put there: a tenth of a
// millimetre on a one-metre plank.
constexpr float kSettle = 1e-4f;
bool Settled(float offset) { return offset <= kSettle && offset >= -kSettle; }
bool Square(engine::Quaternion q) { return q.x == 0 && q.y == 0 && q.z == 0 && (q.w == 1 || q.w == -1); }
}  // namespace

void Cube::SetLength(float value) {
    length = value;
    Wake();  // a new goal: ease toward it
    UpdateScale();
}

void Cube::UpdateScale() {
    if (cube) cube->SetLocalScale({width, Height(), length});
}

void Cube::SetGemEnabled(bool enabled) {
    if (gem) gem->SetActive(enabled);
}

void Cube::OnCreated() {
    // Planks made before the run starts fly in from below and untwist, so
    // the starting track assembles itself; planks made during a run do not.
    if (GameManager::GameStarted || !cubePosition) return;
    cubePosition->SetLocalPosition({0, -10, 0});
    cubePosition->SetLocalRotation(engine::Random::Rotation());
}

void Cube::OnUpdate() {
    engine::Transform* carrier = cubePosition.Get();
    if (!carrier) return;
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 goal = cubePos();
    // The ease only ever comes near its goal: the last hair of the way,
    // far below what a player could see, is taken in one step, so the plank
    // comes to rest instead of creeping for thousands of frames.
    engine::Vector3 place = engine::Vector3::Lerp(carrier->LocalPosition(), goal, engine::Mathf::Clamp01(5 * dt));
    if (Settled(place.x - goal.x) && Settled(place.y - goal.y) && Settled(place.z - goal.z)) place = goal;
    carrier->SetLocalPosition(place);
    // A carrier already square stays square: the ease would give it back.
    const engine::Quaternion turn = carrier->LocalRotation();
    bool square = Square(turn);
    if (!square) {
        engine::Quaternion eased = engine::Quaternion::Lerp(turn, engine::Quaternion::identity, 5 * dt);
        if (Settled(eased.x) && Settled(eased.y) && Settled(eased.z)) eased = {0, 0, 0, eased.w < 0 ? -1.0f : 1.0f};
        carrier->SetLocalRotation(eased);
        square = Square(carrier->LocalRotation());
    }
    // Square and on its goal, the ease gives back the same place for any frame
    // time: off the update list until something moves the carrier. (The place
    // just set is the carrier's now: a position is taken as it is given.)
    if (square && place.x == goal.x && place.y == goal.y && place.z == goal.z) RestUntilMoved(*carrier);
}
