/*
 * Checks the allocator that serves Bullet: alignment, reuse of freed blocks, and the counters
 * HeapBlocks and LiveBlocks. Two tests call Allocate and Free directly; the others build a physics
 * world and compare a counter before and after work is done in it.
 */
#include "engine/physics/BulletHeap.h"

#include <cstdint>
#include <cstring>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

struct Want {
    std::size_t size;
    int alignment;
};

TEST(BulletHeap, BlocksAreAlignedAndHoldTheirSize) {
    const Want cases[] = {{0, 16},    {1, 16},  {16, 16},  {17, 16},    {100, 4}, {1024, 16},
                          {1025, 16}, {64, 32}, {200, 64}, {5000, 128}, {3, 0}};
    for (const Want& w : cases) {
        void* p = engine::BulletHeap::Allocate(w.size, w.alignment);
        ASSERT_NE(p, nullptr) << w.size;
        // Alignments below 16, zero included, still give 16: {100, 4} must lie on a multiple of
        // 16, {200, 64} on one of 64.
        const std::size_t align = w.alignment > 16 ? std::size_t(w.alignment) : 16;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << w.size << " at " << w.alignment;
        std::memset(p, 0xAB, w.size);
        engine::BulletHeap::Free(p);
    }
    engine::BulletHeap::Free(nullptr);
}

TEST(BulletHeap, AFreedSmallBlockIsTheNextOneOfItsSize) {
    void* a = engine::BulletHeap::Allocate(48, 16);
    engine::BulletHeap::Free(a);
    // Read after the first block was made, so it does not matter whether that one came from the
    // heap; only the second request must not raise the count.
    const long long taken = engine::BulletHeap::HeapBlocks();
    void* b = engine::BulletHeap::Allocate(40, 16);  // the same 48-byte class
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine::BulletHeap::HeapBlocks(), taken);
    engine::BulletHeap::Free(b);
}

// Planks made, moved and thrown away while a ball rolls over them: after the
// first round Bullet's tree nodes, proxies and shapes all come back from the
// free lists.
TEST_F(PhysicsTest, PlanksComingAndGoingTakeNothingFromTheHeapAfterTheFirstRound) {
    engine::BulletHeap::Install();
    engine::SphereCollider* ball = Ball("ball", {0, 1, 0}, 0.25f, true, true);
    std::vector<engine::BoxCollider*> planks;
    for (int i = 0; i < 12; ++i) planks.push_back(Box("plank", {0, 0, float(i)}, {1, 0.2f, 1}));
    long long afterFirst = 0;
    for (int round = 0; round < 6; ++round) {
        for (int f = 0; f < 40; ++f) {
            ball->GetTransform().SetPosition({0, 1, f * 0.25f});
            // The index gives the place along z, so once the front plank is erased the others each
            // move down by one.
            for (size_t i = 0; i < planks.size(); ++i)
                planks[i]->GetTransform().SetLocalPosition({0, 0.01f * float(f % 3), float(i) + f * 0.01f});
            engine::RaycastHit hit;
            Down(ball->GetTransform().Position(), hit);
            Frame();
        }
        // The oldest plank goes, a new one comes at the end.
        engine::Destroy(&planks.front()->Owner());
        planks.erase(planks.begin());
        planks.push_back(Box("plank", {0, 0, 12}, {1, 0.2f, 1}));
        Frame();
        // Rounds count from 0: the baseline is read at the end of the second, and rounds 2 to 5
        // must add nothing to it.
        if (round == 1) afterFirst = engine::BulletHeap::HeapBlocks();
    }
    EXPECT_EQ(engine::BulletHeap::HeapBlocks(), afterFirst);
}

// Uses no fixture, since PhysicsTest would keep a world of its own alive for the whole test.
TEST(BulletHeap, AWorldGoneLeavesNoBlockHeld) {
    engine::RegisterPhysicsTypes();
    const long long before = engine::BulletHeap::LiveBlocks();
    {
        engine::Engine eng{engine::EngineConfig{}};
        engine::PhysicsSystem physics{eng};
        engine::SceneObject* o = eng.CreateObject("plank");
        o->AddComponent<engine::BoxCollider>();
        physics.SyncTransforms();
        EXPECT_GT(engine::BulletHeap::LiveBlocks(), before);
    }
    EXPECT_EQ(engine::BulletHeap::LiveBlocks(), before);
}

}  // namespace
