// The cost of one downward ray cast against a track of 20 planks (the run
// controller casts one per frame), when nothing moved, right after the run
// frame rolled (every plank's placement then goes to the world first) and
// while the ball rolls on over planks left resting since a roll; and a whole
// frame with the world stepping (the run frame still, or rolling as in a
// jump), against an empty frame.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"

namespace {

// A run frame with 20 planks along Z, each rolled 45 degrees from the last,
// and a kinematic ball above the first.
struct Track {
    engine::Engine eng;
    engine::PhysicsSystem physics{eng};
    engine::Transform* frame = nullptr;
    engine::Transform* ball = nullptr;

    Track() {
        frame = &eng.CreateObject("RunFrame")->GetTransform();
        float z = 0;
        for (int i = 0; i < 20; ++i) {
            engine::SceneObject* plank = eng.CreateObject("Plank");
            plank->SetLayer(8);
            plank->GetTransform().SetParent(frame, false);
            const float length = 1.5f + float(i % 4) * 0.6f;
            plank->GetTransform().SetLocalPosition({0, 0, z + length / 2});
            plank->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, float((i % 3) - 1) * 45.0f));
            plank->AddComponent<engine::BoxCollider>()->SetSize({1, 0.25f, length});
            z += length;
        }
        engine::SceneObject* b = eng.CreateObject("Ball");
        b->SetLayer(9);
        b->GetTransform().SetPosition({0, 0.375f, 0.5f});
        b->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        b->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        ball = &b->GetTransform();
        for (int i = 0; i < 3; ++i) eng.RunFrame(1.0f / 120);
    }
};

void RaycastDown20Planks(benchmark::State& state) {
    Track t;
    const engine::LayerMask track = engine::LayerMask::Of(8);
    engine::RaycastHit hit;
    bench::CountAllocations(state, "allocs/ray", [&] {
        benchmark::DoNotOptimize(
            engine::Physics::Raycast(t.ball->Position(), engine::Vector3::down, FLT_MAX, track, hit));
    });
    if (!hit.collider) state.SkipWithError("the ray found no plank");
}
BENCHMARK(RaycastDown20Planks);

void RaycastDown20PlanksAfterRoll(benchmark::State& state) {
    Track t;
    const engine::LayerMask track = engine::LayerMask::Of(8);
    engine::RaycastHit hit;
    float roll = 0;
    for (auto _ : state) {
        roll += 0.5f;
        t.frame->SetRotation(engine::Quaternion::Euler(0, 0, roll));
        benchmark::DoNotOptimize(
            engine::Physics::Raycast(t.ball->Position(), engine::Vector3::down, FLT_MAX, track, hit));
    }
}
BENCHMARK(RaycastDown20PlanksAfterRoll);

// As in play between jumps: the run frame rolled once, so the planks the
// ball is not near stay where Bullet last had them; the ball rolls on and
// looks down every frame.
void RaycastDown20PlanksRolledOnce(benchmark::State& state) {
    Track t;
    const engine::LayerMask track = engine::LayerMask::Of(8);
    engine::RaycastHit hit;
    t.frame->SetRotation(engine::Quaternion::Euler(0, 0, 45));
    const engine::Vector3 start = t.ball->Position();
    float along = 0;
    bench::CountAllocations(state, "allocs/ray", [&] {
        along = along > 3 ? 0 : along + 0.01f;
        t.ball->SetPosition(start + engine::Vector3{0, 0, along});
        benchmark::DoNotOptimize(
            engine::Physics::Raycast(t.ball->Position(), engine::Vector3::down, FLT_MAX, track, hit));
    });
}
BENCHMARK(RaycastDown20PlanksRolledOnce);

// The floor for a ray: the same downward ray against the same 20 boxes,
// tested in plain floats (slabs in each box's own frame), nothing else.
void AnalyticRayBox20(benchmark::State& state) {
    struct Box {
        float cx, cy, cz, c, s;  // centre, and the cosine and sine of its roll
        float hx, hy, hz;
    };
    Box boxes[20];
    float z = 0;
    for (int i = 0; i < 20; ++i) {
        const float length = 1.5f + float(i % 4) * 0.6f;
        const float a = float((i % 3) - 1) * 0.785398f;
        boxes[i] = {0, 0, z + length / 2, std::cos(a), std::sin(a), 0.5f, 0.125f, length / 2};
        z += length;
    }
    const float ox = 0, oy = 0.375f, oz = 0.5f;
    for (auto _ : state) {
        float best = FLT_MAX;
        for (const Box& b : boxes) {
            // The ray (0, -1, 0) in the box's frame, rolled back about Z.
            const float px = ox - b.cx, py = oy - b.cy, pz = oz - b.cz;
            const float lx = b.c * px + b.s * py, ly = -b.s * px + b.c * py;
            const float dx = -b.s, dy = -b.c;
            float t0 = -FLT_MAX, t1 = FLT_MAX;
            const float o[3] = {lx, ly, pz}, d[3] = {dx, dy, 0}, h[3] = {b.hx, b.hy, b.hz};
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                if (std::fabs(d[k]) < 1e-12f) {
                    miss = o[k] < -h[k] || o[k] > h[k];
                    continue;
                }
                float a1 = (-h[k] - o[k]) / d[k], a2 = (h[k] - o[k]) / d[k];
                if (a1 > a2) std::swap(a1, a2);
                t0 = std::max(t0, a1);
                t1 = std::min(t1, a2);
                miss = t0 > t1;
            }
            if (!miss && t0 >= 0 && t0 < best) best = t0;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(AnalyticRayBox20);

void EmptyFrame(benchmark::State& state) {
    engine::Engine eng;
    eng.RunFrame(1.0f / 120);
    for (auto _ : state) eng.RunFrame(1.0f / 120);
}
BENCHMARK(EmptyFrame);

void FrameWith20PlanksAndBall(benchmark::State& state) {
    Track t;
    bench::CountAllocations(state, "allocs/frame", [&] {
        t.ball->SetPosition(t.ball->Position() + engine::Vector3{0, 0, 0.025f});
        if (t.ball->Position().z > 20) t.ball->SetPosition({0, 0.375f, 0.5f});
        t.eng.RunFrame(1.0f / 120);
    });
}
BENCHMARK(FrameWith20PlanksAndBall);

// As in a jump: the run frame rolls a little every frame while the ball
// moves on, so every plank stands somewhere new and only the ones near the
// ball are placed.
void FrameWith20PlanksRolling(benchmark::State& state) {
    Track t;
    float roll = 0;
    bench::CountAllocations(state, "allocs/frame", [&] {
        roll += 0.5f;
        t.frame->SetRotation(engine::Quaternion::Euler(0, 0, roll));
        t.ball->SetPosition(t.ball->Position() + engine::Vector3{0, 0, 0.025f});
        if (t.ball->Position().z > 20) t.ball->SetPosition({0, 0.375f, 0.5f});
        t.eng.RunFrame(1.0f / 120);
    });
}
BENCHMARK(FrameWith20PlanksRolling);

}  // namespace


int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
