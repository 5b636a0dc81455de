/*
 * Gives each physics test a fresh Engine and PhysicsSystem, with helpers that build boxes and
 * balls, run frames and cast a ray straight down. A test places its objects with Box or Ball,
 * calls Frame when the world must step, and asks Down what lies under a point. Process-wide state
 * is reset before and after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "tests/support/Frames.h"

// Writes down every trigger contact that begins on its object.
struct TriggerLog : engine::Component {
    std::vector<std::string> others;
    // Keeps the name, not the collider, so an entry stays valid after the other object is
    // destroyed.
    void OnTriggerBegin(engine::Collider& other) override { others.push_back(other.Owner().Name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        test_support::ResetProcessState();
    }
    void TearDown() override { test_support::ResetProcessState(); }

    void Frame(int n = 1) { test_support::RunFrames(engine, n, test_support::kFineStep); }

    engine::BoxCollider* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size,
                             engine::Transform* parent = nullptr) {
        engine::SceneObject* o = engine.CreateObject(name);
        if (parent) o->GetTransform().SetParent(parent, false);
        o->GetTransform().SetLocalPosition(pos);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // The kinematic flag counts only together with withBody; without a body the sphere is a
    // collider alone.
    engine::SphereCollider* Ball(const std::string& name, engine::Vector3 pos, float radius, bool withBody,
                                 bool kinematic) {
        engine::SceneObject* o = engine.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        if (withBody) o->AddComponent<engine::Rigidbody>()->SetKinematic(kinematic);
        auto* s = o->AddComponent<engine::SphereCollider>();
        s->SetRadius(radius);
        return s;
    }

    bool Down(engine::Vector3 from, engine::RaycastHit& hit, engine::LayerMask mask = engine::LayerMask::Everything()) {
        return engine::Physics::Raycast(from, engine::Vector3::down, FLT_MAX, mask, hit);
    }

    // Must stay declared before physics, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    engine::Engine engine{engine::EngineConfig{}};
    engine::PhysicsSystem physics{engine};
};
