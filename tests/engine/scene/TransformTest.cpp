#include "Fixture.h"

#include <random>

using namespace engine;

namespace {

// The world values of a transform worked out afresh from the local values
// on the way up, without any of the transforms' caches.
Vector3 FreshPoint(const Transform& t, Vector3 p) {
    for (const Transform* x = &t; x; x = x->Parent())
        p = x->LocalPosition() + x->LocalRotation() * Vector3::Scale(x->LocalScale(), p);
    return p;
}
Vector3 FreshPosition(const Transform& t) { return FreshPoint(t, {0, 0, 0}); }

Quaternion FreshRotation(const Transform& t) {
    Quaternion q = Quaternion::identity;
    for (const Transform* x = &t; x; x = x->Parent()) q = x->LocalRotation() * q;
    return q;
}

bool SameTurn(Quaternion a, Quaternion b) { return std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1) < 1e-4f; }

}  // namespace

// Moves at any level of a chain, read back at any level in any order: a
// value read once must never be served stale after a move above it, however
// many moves went unread in between.
TEST_F(EngineTest, WorldValuesFollowEveryMoveOfTheChainWhateverWasReadBefore) {
    std::vector<Transform*> chain;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = engine.CreateObject("level" + std::to_string(i));
        if (!chain.empty()) o->GetTransform().SetParent(chain.back(), false);
        o->GetTransform().SetLocalPosition({1, 0.5f, 0});
        chain.push_back(&o->GetTransform());
    }
    // A sibling under the second level shares the parents and must follow too.
    SceneObject* side = engine.CreateObject("side");
    side->GetTransform().SetParent(chain[1], false);
    side->GetTransform().SetLocalPosition({0, 0, 2});
    chain.push_back(&side->GetTransform());

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(chain.size()) - 1), what(0, 5);
    std::uniform_real_distribution<float> value(-2, 2);
    for (int step = 0; step < 400; ++step) {
        Transform& t = *chain[static_cast<size_t>(pick(rng))];
        switch (what(rng)) {
            case 0: t.SetLocalPosition({value(rng), value(rng), value(rng)}); break;
            case 1: t.SetLocalRotation(Quaternion::Euler(value(rng) * 90, value(rng) * 90, value(rng) * 90)); break;
            case 2: {
                const float s = 1 + value(rng) * 0.25f;
                t.SetLocalScale({s, s, s});
                break;
            }
            default: {
                // Reads at random levels fill the caches the next move must clear.
                const Transform& r = *chain[static_cast<size_t>(pick(rng))];
                const Vector3 fresh = FreshPosition(r);
                ASSERT_TRUE(Approximately(r.Position(), fresh, 1e-3f)) << "step " << step;
                ASSERT_TRUE(Approximately(r.LocalToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), fresh, 1e-3f))
                    << "step " << step;
                ASSERT_TRUE(SameTurn(r.Rotation(), FreshRotation(r))) << "step " << step;
            }
        }
    }
}

// Every change is stamped where it happened and on each transform above it.
TEST_F(EngineTest, ChangeStampsTellWhereAndBelowWhatAMoveHappened) {
    SceneObject* root = engine.CreateObject("root");
    SceneObject* mid = engine.CreateObject("mid");
    SceneObject* leaf = engine.CreateObject("leaf");
    SceneObject* other = engine.CreateObject("other");
    mid->GetTransform().SetParent(&root->GetTransform(), false);
    leaf->GetTransform().SetParent(&mid->GetTransform(), false);
    const unsigned long long before = Transform::ChangeClock();

    leaf->GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_GT(leaf->GetTransform().LocalChangeStamp(), before);
    EXPECT_LE(mid->GetTransform().LocalChangeStamp(), before);  // a child's move leaves its parent alone
    EXPECT_GT(mid->GetTransform().BelowChangeStamp(), before);
    EXPECT_GT(root->GetTransform().BelowChangeStamp(), before);

    // Taken away counts below the old parents too.
    const unsigned long long moved = Transform::ChangeClock();
    leaf->GetTransform().SetParent(&other->GetTransform(), true);
    EXPECT_GT(mid->GetTransform().BelowChangeStamp(), moved);
    EXPECT_GT(other->GetTransform().BelowChangeStamp(), moved);

    // Setting what is there already is no change.
    const unsigned long long quiet = Transform::ChangeClock();
    leaf->GetTransform().SetLocalPosition(leaf->GetTransform().LocalPosition());
    EXPECT_EQ(Transform::ChangeClock(), quiet);
}

// A transform's own matrix is kept while only its parents move; every way
// its own values can be written must make it again.
TEST_F(EngineTest, AMatrixKeptWhileTheParentMovedFollowsEveryChangeOfTheOwnValues) {
    struct Case {
        const char* what;
        void (*change)(Transform& t, Transform& parent, Transform& other);
    };
    const Case cases[] = {
        {"scale",
         [](Transform& t, Transform&, Transform&) {
             t.SetLocalScale({2, 1, 0.5f});
         }},
        {"turn", [](Transform& t, Transform&, Transform&) { t.SetLocalRotation(Quaternion::Euler(0, 30, 10)); }},
        {"new parent, same world place", [](Transform& t, Transform&, Transform& other) { t.SetParent(&other, true); }},
        {"made a root, same world place", [](Transform& t, Transform&, Transform&) { t.SetParent(nullptr, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& parent = engine.CreateObject("parent")->GetTransform();
        Transform& other = engine.CreateObject("other")->GetTransform();
        Transform& t = engine.CreateObject("child")->GetTransform();
        t.SetParent(&parent, false);
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalRotation(Quaternion::Euler(0, 0, 45));
        other.SetLocalPosition({0, 5, 0});
        other.SetLocalRotation(Quaternion::Euler(90, 0, 0));
        other.SetLocalScale({3, 3, 3});
        const Vector3 probe{0.5f, -1, 2};
        (void)t.LocalToWorldMatrix();
        parent.SetLocalPosition({4, 0, 0});  // the child's own matrix stays as it was
        (void)t.LocalToWorldMatrix();
        c.change(t, parent, other);
        EXPECT_TRUE(Approximately(t.TransformPoint(probe), FreshPoint(t, probe), 1e-3f));
    }
}
