#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

// g++ 12 sees an uninitialised plane inside Bullet's inline box code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#pragma GCC diagnostic pop
#include <fmt/format.h>

#include "engine/core/Bits.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletHeap.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

std::atomic<int> g_liveBullet{0};

// A Bullet object that counts itself, so tests can see that none leaks.
template <class T>
struct Counted final : T {
    template <class... A>
    explicit Counted(A&&... args) : T(std::forward<A>(args)...) {
        ++g_liveBullet;
    }
    ~Counted() override { --g_liveBullet; }
};

constexpr int kBodyGroup = 1;    // objects with a Rigidbody
constexpr int kStaticGroup = 2;  // colliders without one
constexpr int kAllGroups = -1;
constexpr int kMaxSubsteps = 8;
constexpr size_t kMaxSpareNodes = 256;
// Room around a resting collider's broadphase box, in world units.
constexpr float kFatMargin = 0.25f;
// Up to this many placed nodes in a ray's mask are tested in turn; more go
// through Bullet's tree.
constexpr size_t kFlatRay = 32;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.Rotation()), ToBt(t.Position())); }

// Whether the transform or anything above it changed after `since`.
inline float MaxAbs(Vector3 v) {
    const float x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    const float m = x > y ? x : y;
    return m > z ? m : z;
}
inline bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Bit for bit, in three integer tests: a zero of the other sign only costs a
// new look.
inline bool SameBits(Vector3 a, Vector3 b) {
    const auto bits = [](float f) { return BitsOf<std::uint32_t>(f); };
    return ((bits(a.x) ^ bits(b.x)) | (bits(a.y) ^ bits(b.y)) | (bits(a.z) ^ bits(b.z))) == 0;
}

bool MovedSince(const Transform& t, unsigned long long since) {
    for (const Transform* p = &t; p; p = p->Parent()) {
        if (p->LocalChangeStamp() > since) return true;
    }
    return false;
}

}  // namespace

// One collider as the world holds it.
struct PhysicsPart {
    Collider* collider = nullptr;  // nullptr once the collider has left
    btCollisionObject* object = nullptr;
    bool inBody = false;  // a child of the body's compound shape
    ColliderShape shape;
    btTransform local;  // the scaled centre offset from the object's origin
    // What the broadphase holds for a part of its own: a box around the
    // shape with room to move in, so small moves need no broadphase update.
    btVector3 fatMin{0, 0, 0}, fatMax{0, 0, 0};
};

// Everything physical on one scene object: its body, its colliders, and the
// Bullet objects built from them.
struct PhysicsNode {
    SceneObject* owner = nullptr;
    Rigidbody* body = nullptr;
    std::vector<Collider*> colliders;
    bool dirty = true;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    bool dynamic = false;
    std::vector<std::unique_ptr<btCollisionObject>> singles;
    std::vector<PhysicsPart> parts;  // the body's children first, in child order
    Vector3 builtScale;
    unsigned long long syncedAt = 0;      // the change clock when last placed
    unsigned long long placedInStep = 0;  // the step whose sync last placed a body
    // A resting node that moved is placed only when a ray or a body may meet
    // it: until then Bullet still holds the old placement, which no query
    // may use.
    bool stale = false;
    float reach = 0;  // farthest point of any part from the origin, at the built scale
    // Where the origin stands in the frame of the top of the hierarchy: while
    // nothing below the top moved, a roll of the top (the run frame) needs no
    // walk down the hierarchy to tell where the node roughly is.
    const Transform* boundTop = nullptr;
    const Transform* boundAnchor = nullptr;  // the top's child on the way down
    Vector3 topLocal;                        // the sphere's centre in the top's unscaled frame
    float boundRadius = 0;                   // less the allowance for where the top stands
    bool tight = false;                      // centred on the node itself, not on the anchor
    Vector3 boundTopScale;
    unsigned long long boundAt = 0;
    // A stale node found far from every body may be passed over until the
    // bodies could have come `farUntil` (on Impl::drift) near it, while its
    // sphere is the one it was measured with: a sphere made later is made
    // at a later clock. Negative: no such promise.
    double farUntil = -1;
    unsigned farEpoch = 0;
    unsigned long long farBoundAt = 0;

    size_t order = 0;     // where it stands in the system's nodes
    bool listed = false;  // in the system's list for the sync

    bool Empty() const { return !body && colliders.empty(); }
};

namespace {

// Bodies meet everything; colliders without bodies meet only bodies; the
// parts of one object never meet each other.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return a->getUserPointer() != b->getUserPointer();
    }
};

Collider* ColliderOf(const btCollisionObject* obj, int childIndex) {
    auto* node = static_cast<PhysicsNode*>(obj->getUserPointer());
    if (!node) return nullptr;
    const int own = obj->getUserIndex();
    const int i = own >= 0 ? own : childIndex;
    if (i < 0 || i >= static_cast<int>(node->parts.size())) return nullptr;
    const PhysicsPart& p = node->parts[static_cast<size_t>(i)];
    if (own < 0 && !p.inBody) return nullptr;
    return p.collider;
}

// Exact ray against one shape, in world space. `t` is the distance along the
// unit direction. Rays that start inside a shape do not hit it.
bool RayShape(const btTransform& w, const ColliderShape& s, const btVector3& o, const btVector3& d, float& t,
              btVector3& normal) {
    if (s.kind == ColliderShape::Kind::Sphere) {
        const btVector3 oc = o - w.getOrigin();
        const float r = s.radius;
        const float b = oc.dot(d);
        const float c = oc.dot(oc) - r * r;
        if (c < 0) return false;  // inside
        const float disc = b * b - c;
        if (disc < 0) return false;
        const float hitT = -b - std::sqrt(disc);
        if (hitT < 0) return false;
        t = hitT;
        normal = r > 0 ? (o + d * hitT - w.getOrigin()) / r : -d;
        return true;
    }
    const btMatrix3x3& basis = w.getBasis();
    const btVector3 lo = (o - w.getOrigin()) * basis;  // row vector: the inverse rotation
    const btVector3 ld = d * basis;
    const float half[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < 1e-12f) {
            if (lo[i] < -half[i] || lo[i] > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - lo[i]) / ld[i];
        float t2 = (half[i] - lo[i]) / ld[i];
        float enterSign = -1;  // entering through the -half face
        if (t1 > t2) {
            std::swap(t1, t2);
            enterSign = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = enterSign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tFar < 0 || tNear < 0) return false;  // behind, or starting inside
    t = tNear;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = basis * n;
    return true;
}

struct RayVisitor final : btBroadphaseRayCallback {
    btVector3 origin, dir;
    float maxDistance;
    LayerMask mask;
    bool hitTriggers;
    float best;
    Collider* found = nullptr;
    btVector3 normal{0, 0, 0};

    const btBroadphaseInterface* world;

    RayVisitor(const btBroadphaseInterface& broadphase, const btVector3& o, const btVector3& d, float maxDist,
               LayerMask m, bool triggers)
        : origin(o), dir(d), maxDistance(maxDist), mask(m), hitTriggers(triggers), best(maxDist), world(&broadphase) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = -1;  // until asked for
    }

    // How far the walk goes: no further than the world does, as a ray of
    // FLT_MAX would leave it nothing but rounding; and a little past the
    // limit, as the box test is strict at its far end and the exact test
    // keeps to maxDistance. Never less than 1.
    float Length() {
        if (m_lambda_max >= 0) return m_lambda_max;
        btVector3 lo, hi;
        world->getBroadphaseAabb(lo, hi);
        // The farthest corner takes the farther side on every axis:
        // rounding is monotonic, so its distance is the largest of the eight.
        auto far = [](float o, float a, float b) { return std::fabs(o - a) >= std::fabs(o - b) ? a : b; };
        const Vector3 o = FromBt(origin);
        const Vector3 corner{far(o.x, lo.x(), hi.x()), far(o.y, lo.y(), hi.y()), far(o.z, lo.z(), hi.z())};
        const float reach = Vector3::Distance(o, corner);
        m_lambda_max = std::min(maxDistance, reach) + 1.0f;
        return m_lambda_max;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* node = static_cast<const PhysicsNode*>(obj->getUserPointer());
        // A stale node is not where Bullet holds it, and nowhere near the ray.
        if (!node || node->stale || !mask.Contains(node->owner->Layer())) return true;
        Test(*node, *obj);
        return true;
    }

    // The parts of `node` that `obj` holds: all of them but the body's
    // children for a part of its own, the body's children for the body.
    void Test(const PhysicsNode& node, const btCollisionObject& obj) {
        const int own = obj.getUserIndex();
        for (size_t i = 0; i < node.parts.size(); ++i) {
            const PhysicsPart& p = node.parts[i];
            if (own >= 0 ? static_cast<int>(i) != own : !p.inBody) continue;
            if (!p.collider || (p.collider->IsTrigger() && !hitTriggers)) continue;
            const btTransform w = p.inBody ? obj.getWorldTransform() * p.local : obj.getWorldTransform();
            float t;
            btVector3 n;
            if (RayShape(w, p.shape, origin, dir, t, n) && t <= best) {
                if (t == best && found) {
                    tie = true;  // first found keeps it: the order of the visit tells
                    continue;
                }
                best = t;
                found = p.collider;
                normal = n;
                tie = false;
            }
        }
    }

    // Whether Bullet's walk would visit `obj`: the same box test on its
    // leaf. A leaf's box lies inside every box above it, and the test is
    // monotonic in the box, so the walk reaches exactly the leaves that
    // pass it. The walk's length is needed only for a box entered beyond 1.
    bool Reaches(const btCollisionObject& obj) {
        const auto* proxy = static_cast<const btDbvtProxy*>(obj.getBroadphaseHandle());
        if (!proxy) return false;
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(origin, m_rayDirectionInverse, m_signs, bounds, tmin, 0,
                        std::numeric_limits<btScalar>::infinity()))
            return false;
        return tmin < 1 || tmin < Length();
    }

    // Every placed node the ray may meet, in turn, as the walk would test
    // them but in the nodes' order: the same nearest hit, unless two tie.
    void Visit(const PhysicsNode& node) {
        if (node.rb && Reaches(*node.rb)) Test(node, *node.rb);
        for (const auto& single : node.singles) {
            if (Reaches(*single)) Test(node, *single);
        }
    }

    // Whether the box test is free of not-a-number: a direction with a
    // part too small to invert could make one.
    bool Direct() const {
        return std::isfinite(m_rayDirectionInverse.x()) && std::isfinite(m_rayDirectionInverse.y()) &&
               std::isfinite(m_rayDirectionInverse.z());
    }

    void Restart() {
        best = maxDistance;
        found = nullptr;
        normal = btVector3(0, 0, 0);
        tie = false;
    }

    bool tie = false;  // another part was hit at the best distance too
};

// While no body falls, a step only looks for trigger contacts. Contacts
// between solid colliders then feed nothing: the solver does not run, and a
// body that starts to fall is built anew, so none of them reaches it. That
// pass leaves them out.
struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool triggersOnly = false;
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (static_cast<Dispatcher&>(dispatcher).triggersOnly) {
        constexpr int kTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!(a->getCollisionFlags() & kTrigger) && !(b->getCollisionFlags() & kTrigger)) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct PairKey {
    uint64_t lo, hi;
    Collider* a;
    Collider* b;
    bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const PairKey& o) const { return lo == o.lo && hi == o.hi; }
};

uint64_t KeyOf(const Collider& c) {
    const Handle h = c.GetHandle();
    return (uint64_t(h.index) << 32) | h.generation;
}

}  // namespace

struct PhysicsSystem::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter filter;
    std::vector<std::unique_ptr<PhysicsNode>> nodes;
    std::vector<std::unique_ptr<PhysicsNode>> spare;
    // The nodes with a Bullet body, in node order: the step's own loops
    // need no others. Made again after any node is built or taken down.
    std::vector<PhysicsNode*> withBody;
    bool bodiesChanged = true;
    // The nodes a sync looks at, in node order: the ones to build and the
    // ones not stale. A stale node waits for a query, and a sync would
    // pass it by anyway.
    std::vector<PhysicsNode*> live;
    bool stepping = false;
    unsigned long long steps = 0;
    unsigned long long step = 0;  // the step whose sync is running, or 0
    bool emptied = false;         // a node lost its last part while stepping
    // Whether anything may need a look: a node changed, or some transform
    // moved since the last sync.
    bool changed = true;
    unsigned long long lookedAt = 0;

    // What the last ray's ResolveAlong found placed in its mask.
    std::vector<PhysicsNode*> rayNodes;
    bool rayFlat = false;  // all of them: no more than kFlatRay

    std::vector<PairKey> previous, current;
    struct Begin {
        Ref<Collider> a, b;
    };
    std::vector<Begin> begins;

    const std::vector<PhysicsNode*>& Bodies() {
        if (bodiesChanged) [[unlikely]]
            FindBodies();
        return withBody;
    }
    [[gnu::noinline]] void FindBodies() {
        withBody.clear();
        for (auto& n : nodes) {
            if (n->rb) withBody.push_back(n.get());
        }
        bodiesChanged = false;
    }

    void List(PhysicsNode& n) {
        if (n.listed) return;
        n.listed = true;
        auto at = live.end();
        while (at != live.begin() && (*(at - 1))->order > n.order) --at;
        live.insert(at, &n);
    }

    // After nodes left: numbers the rest again and lists them anew.
    void Renumber() {
        live.clear();
        for (size_t i = 0; i < nodes.size(); ++i) {
            PhysicsNode& n = *nodes[i];
            n.order = i;
            n.listed = n.dirty || !n.stale;
            if (n.listed) live.push_back(&n);
        }
    }

    // A node's components changed: it is built again at the next sync.
    void Touch(PhysicsNode& n) {
        n.dirty = true;
        changed = true;
        List(n);
    }

    void Unbuild(PhysicsNode& n) {
        bodiesChanged = true;
        n.farUntil = -1;
        for (auto& s : n.singles) world->removeCollisionObject(s.get());
        if (n.rb) world->removeRigidBody(n.rb.get());
        n.singles.clear();
        n.rb.reset();
        n.compound.reset();
        n.shapes.clear();
        n.parts.clear();
        n.dynamic = false;
    }

    btCollisionShape* MakeShape(PhysicsNode& n, const ColliderShape& s) {
        std::unique_ptr<btCollisionShape> shape;
        if (s.kind == ColliderShape::Kind::Sphere) {
            shape = std::make_unique<Counted<btSphereShape>>(std::max(s.radius, 1e-4f));
        } else {
            const btVector3 he(std::max(s.halfExtents.x, 1e-4f), std::max(s.halfExtents.y, 1e-4f),
                               std::max(s.halfExtents.z, 1e-4f));
            auto box = std::make_unique<Counted<btBoxShape>>(he);
            // Bullet keeps the margin inside the box: thin planks need a thin one.
            box->setMargin(std::min(btScalar(0.04), std::min({he.x(), he.y(), he.z()}) * 0.5f));
            shape = std::move(box);
        }
        n.shapes.push_back(std::move(shape));
        return n.shapes.back().get();
    }

    void Build(PhysicsNode& n) {
        Unbuild(n);
        Transform& t = n.owner->GetTransform();
        const Vector3 scale = t.LossyScale();
        const btTransform pose = PoseOf(t);
        n.syncedAt = Transform::ChangeClock();
        n.stale = false;
        n.boundTop = nullptr;
        n.builtScale = scale;
        const bool hasBody = n.body != nullptr;
        auto localOf = [&](const Collider& c) {
            return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(c.Center(), scale)));
        };
        if (hasBody) {
            const Rigidbody& body = *n.body;
            n.compound = std::make_unique<Counted<btCompoundShape>>(false, static_cast<int>(n.colliders.size()));
            for (Collider* c : n.colliders) {
                if (c->IsTrigger()) continue;
                PhysicsPart p;
                p.collider = c;
                p.inBody = true;
                p.shape = c->ScaledShape(scale);
                p.local = localOf(*c);
                n.compound->addChildShape(p.local, MakeShape(n, p.shape));
                n.parts.push_back(p);
            }
            const bool solid = n.compound->getNumChildShapes() > 0;
            btCollisionShape* shape = n.compound.get();
            if (!solid) {
                n.shapes.push_back(std::make_unique<Counted<btEmptyShape>>());
                shape = n.shapes.back().get();
            }
            n.dynamic = !body.IsKinematic();
            const btScalar mass = n.dynamic ? body.Mass() : 0;
            btVector3 inertia(0, 0, 0);
            if (n.dynamic && solid) n.compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            n.rb = std::make_unique<Counted<btRigidBody>>(info);
            btRigidBody& rb = *n.rb;
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            if (!n.dynamic) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Sleeping bodies would not notice a plank taken away under them.
            rb.setActivationState(DISABLE_DEACTIVATION);
            if (!body.UseGravity()) {
                rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                rb.setGravity(btVector3(0, 0, 0));
            }
            if (n.dynamic) {
                rb.setLinearVelocity(ToBt(body.Velocity()));
                rb.setAngularVelocity(ToBt(body.AngularVelocity()));
            }
            rb.setUserPointer(&n);
            rb.setUserIndex(-1);
            world->addRigidBody(&rb, solid ? kBodyGroup : 0, solid ? kAllGroups : 0);
            for (PhysicsPart& p : n.parts) p.object = &rb;
        }
        for (Collider* c : n.colliders) {
            if (hasBody && !c->IsTrigger()) continue;
            PhysicsPart p;
            p.collider = c;
            p.shape = c->ScaledShape(scale);
            p.local = localOf(*c);
            auto obj = std::make_unique<Counted<btCollisionObject>>();
            obj->setCollisionShape(MakeShape(n, p.shape));
            obj->setWorldTransform(pose * p.local);
            int flags = hasBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            obj->setUserPointer(&n);
            obj->setUserIndex(static_cast<int>(n.parts.size()));
            // Bullet would recompute the bounds of every awake object in every
            // step; a collider without a body moves only when its transform
            // does, and the sync below keeps its bounds then.
            if (!hasBody) obj->setActivationState(ISLAND_SLEEPING);
            world->addCollisionObject(obj.get(), hasBody ? kBodyGroup : kStaticGroup,
                                      hasBody ? kAllGroups : (kAllGroups ^ kStaticGroup));
            p.object = obj.get();
            if (!hasBody) Refit(p, true);
            n.parts.push_back(p);
            n.singles.push_back(std::move(obj));
        }
        n.reach = 0;
        for (const PhysicsPart& p : n.parts) {
            const float extent =
                p.shape.kind == ColliderShape::Kind::Sphere
                    ? std::max(p.shape.radius, 1e-4f)
                    : Vector3{std::max(p.shape.halfExtents.x, 1e-4f), std::max(p.shape.halfExtents.y, 1e-4f),
                              std::max(p.shape.halfExtents.z, 1e-4f)}
                          .Magnitude();
            n.reach = std::max(n.reach, float(p.local.getOrigin().length()) + extent);
        }
        n.dirty = false;
        List(n);
    }

    // Keeps the broadphase box of a part of its own around its shape. A move
    // that stays inside the box costs no broadphase update; one that leaves
    // it gets a new box with room on every side.
    void Refit(PhysicsPart& p, bool force) {
        btVector3 lo, hi;
        p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), lo, hi);
        if (!force && lo.x() >= p.fatMin.x() && lo.y() >= p.fatMin.y() && lo.z() >= p.fatMin.z() &&
            hi.x() <= p.fatMax.x() && hi.y() <= p.fatMax.y() && hi.z() <= p.fatMax.z())
            return;
        const btScalar room = std::max(btScalar(kFatMargin), btScalar(gContactBreakingThreshold));
        p.fatMin = lo - btVector3(room, room, room);
        p.fatMax = hi + btVector3(room, room, room);
        if (btBroadphaseProxy* proxy = p.object->getBroadphaseHandle())
            broadphase->setAabb(proxy, p.fatMin, p.fatMax, dispatcher.get());
    }

    // Places the node's Bullet objects where its transform now is.
    void Place(PhysicsNode& n, const btTransform& pose, bool fromTransform) {
        if (n.rb && fromTransform) {
            n.rb->setWorldTransform(pose);
            // A dynamic body moved by hand is teleported; a kinematic one
            // keeps its last step's placement, so Bullet sees its motion.
            if (n.dynamic) n.rb->setInterpolationWorldTransform(pose);
        }
        if (n.rb) {
            world->updateSingleAabb(n.rb.get());
            n.placedInStep = step;
        }
        for (PhysicsPart& p : n.parts) {
            if (p.inBody) continue;
            p.object->setWorldTransform(pose * p.local);
            if (n.rb) world->updateSingleAabb(p.object);
            else Refit(p, false);
        }
    }

    void Sync() {
        if (!changed && !emptied && Transform::ChangeClock() == lookedAt) return;
        changed = false;
        lookedAt = Transform::ChangeClock();
        if (emptied) {
            // One pass: emptied nodes go to the spares, the rest close up in order.
            size_t kept = 0;
            for (size_t i = 0; i < nodes.size(); ++i) {
                if (nodes[i]->Empty()) {
                    Spare(std::move(nodes[i]));
                } else {
                    if (kept != i) nodes[kept] = std::move(nodes[i]);
                    ++kept;
                }
            }
            nodes.resize(kept);
            emptied = false;
            Renumber();
        }
        size_t kept = 0;
        for (size_t i = 0; i < live.size(); ++i) {
            PhysicsNode& n = *live[i];
            if (n.dirty) {
                Build(n);
            } else if (!n.stale && MovedSince(n.owner->GetTransform(), n.syncedAt)) {
                // Bodies move at once; resting colliders wait until wanted.
                if (n.rb) Resolve(n);
                else n.stale = true;
            }
            if (n.stale) n.listed = false;
            else live[kept++] = &n;
        }
        live.resize(kept);
    }

    // Brings one node's Bullet objects to where its transform is now.
    void Resolve(PhysicsNode& n) {
        Transform& t = n.owner->GetTransform();
        if (t.LossyScale() != n.builtScale) {
            Build(n);
            return;
        }
        Place(n, PoseOf(t), true);
        n.syncedAt = Transform::ChangeClock();
        n.stale = false;
        n.farUntil = -1;
        List(n);
    }

    void ResolveAll() {
        for (auto& n : nodes) {
            if (n->stale) Resolve(*n);
        }
    }

    // Where a stale node's origin stands in the unscaled frame of the top of
    // its hierarchy, from the local values on the way up. False when its
    // scale changed since it was built: then only placing it tells.
    bool Rebound(PhysicsNode& n) {
        const Transform& t = n.owner->GetTransform();
        Vector3 v{0, 0, 0};
        Vector3 scale{1, 1, 1};
        const Transform* p = &t;
        const Transform* anchor = nullptr;
        for (; p->Parent(); p = p->Parent()) {
            v = p->LocalPosition() + p->LocalRotation() * Vector3::Scale(p->LocalScale(), v);
            scale = Vector3::Scale(scale, p->LocalScale());
            anchor = p;
        }
        n.boundTop = nullptr;
        if (!Same(Vector3::Scale(scale, p->LocalScale()), n.builtScale)) return false;
        n.boundTop = p;
        n.boundAnchor = anchor;
        n.boundTopScale = p->LocalScale();
        n.topLocal = Vector3::Scale(p->LocalScale(), v);
        n.boundRadius = RadiusOf(n, 0);
        n.tight = true;
        n.boundAt = Transform::ChangeClock();
        return true;
    }

    // The parts' reach and `extra` beyond it, with room for rounding between
    // these sums and the transforms' own.
    static float RadiusOf(const PhysicsNode& n, float extra) {
        const float far = n.reach + extra;
        return far + 1e-3f + 1e-4f * (MaxAbs(n.topLocal) * 2 + far);
    }

    // A sphere around the top's child on the way down, wide enough for
    // whatever lies between (a carrier easing into place): cheaper than a
    // Rebound, and enough to tell that a node is far. False when the scale
    // changed since the node was built: then only placing it tells.
    static bool Loose(PhysicsNode& n) {
        const Transform* p = &n.owner->GetTransform();
        Vector3 scale{1, 1, 1};
        float reach = 0;  // from p's origin to the node's, in p's parent's units
        for (; p->Parent() && p->Parent()->Parent(); p = p->Parent()) {
            const Vector3 s = p->LocalScale();
            const Vector3 lp = p->LocalPosition();
            reach = std::fabs(lp.x) + std::fabs(lp.y) + std::fabs(lp.z) + MaxAbs(s) * reach;  // sides, not a root
            scale = Vector3::Scale(scale, s);
        }
        const Transform* t = p->Parent() ? p->Parent() : p;
        const Vector3 ts = t->LocalScale();
        n.boundTop = nullptr;
        float extra = 0;
        if (p != t) {
            scale = Vector3::Scale(scale, p->LocalScale());
            extra = MaxAbs(ts) * MaxAbs(p->LocalScale()) * reach;
            n.topLocal = Vector3::Scale(ts, p->LocalPosition());
            n.boundAnchor = p;
        } else {
            n.topLocal = Vector3{0, 0, 0};
            n.boundAnchor = nullptr;
        }
        if (!Same(Vector3::Scale(scale, ts), n.builtScale)) return false;
        n.boundRadius = RadiusOf(n, extra);
        n.boundTop = t;
        n.boundTopScale = ts;
        n.tight = false;
        n.boundAt = Transform::ChangeClock();
        return true;
    }

    // A query seen from the unscaled frame of one top: what is near there
    // is near in the world, and the nodes under it need no turning.
    struct TopView {
        const Transform* top = nullptr;
        Quaternion inverse;
        Vector3 position;
        Vector3 scale;
        float slack = 0;  // rounding that grows with the top's distance
        Vector3 In(Vector3 world) const { return inverse * (world - position); }
        Vector3 Turn(Vector3 dir) const { return inverse * dir; }
        void Look(const Transform* t) {
            top = t;
            inverse = Quaternion::Inverse(t->LocalRotation());
            position = t->LocalPosition();
            scale = t->LocalScale();
            slack = 1e-4f * (std::fabs(position.x) + std::fabs(position.y) + std::fabs(position.z));
        }
    };

    // Whether the last sphere still holds: no transform changed parents
    // since (so the chain seen then stands, top and all), nothing below the
    // top on the way to the node moved, and the top kept its scale. A roll
    // of the top (the run frame) leaves it standing. The anchor is looked at
    // before the top: while it is unmoved, the top is still its parent.
    static bool BoundHolds(const PhysicsNode& n, TopView& view) {
        if (!n.boundTop || n.boundAt < Transform::ReparentClock()) return false;
        const Transform* a = n.boundAnchor;
        if (a && (a->LocalChangeStamp() > n.boundAt || a->BelowChangeStamp() > n.boundAt)) return false;
        if (n.boundTop != view.top) view.Look(n.boundTop);
        return SameBits(view.scale, n.boundTopScale);
    }

    // Whether a stale node may be near, by `near(centre, radius)` seen from
    // its top; a wide sphere that is near gets a tight one first.
    template <class Near>
    bool Wanted(PhysicsNode& n, TopView& view, const Near& near) {
        if (!BoundHolds(n, view) && !Loose(n)) return true;
        if (n.boundTop != view.top) view.Look(n.boundTop);
        // At most twice round: a Rebound leaves the sphere tight.
        for (;;) {
            if (!near(n.topLocal, n.boundRadius + view.slack)) return false;
            if (n.tight || !Rebound(n)) return true;
        }
    }

    // A ray seen from the unscaled frame of one top, and the axis it runs
    // least along there: a sphere far off the ray on that axis is far.
    struct RayFrame {
        const Transform* top = nullptr;
        Vector3 scale;    // the top's, as TopView holds it
        float slack = 0;  // TopView's
        Vector3 o, dl;
        float Vector3::*axis = &Vector3::x;
        float lean = 0;  // how far the ray strays along the axis, per unit of the way
        void Look(const TopView& view, const Vector3& from, const Vector3& d) {
            top = view.top;
            scale = view.scale;
            slack = view.slack;
            o = view.In(from);
            dl = view.Turn(d);
            const Vector3 a{std::fabs(dl.x), std::fabs(dl.y), std::fabs(dl.z)};
            axis = a.x <= a.y ? (a.x <= a.z ? &Vector3::x : &Vector3::z) : (a.y <= a.z ? &Vector3::y : &Vector3::z);
            lean = a.*axis * MaxAbs(dl);
        }

        enum class Seen { Unknown, Near, Far };
        // Far: the sphere of a stale node under this top still holds (as
        // BoundHolds tells) and near() below must say no to it. Told with
        // no square root: the centre lies off the ray along the axis by
        // more than the radius and all the ray can stray until it passes
        // the centre (the way there is at most the sum of the sides). The
        // margins are far above near()'s own rounding. Near: it holds, and
        // only near() tells.
        Seen Look(const PhysicsNode& n, unsigned long long reparented) const {
            if (n.boundTop != top || n.boundAt < reparented) return Seen::Unknown;
            const Transform* a = n.boundAnchor;
            if (a && std::max(a->LocalChangeStamp(), a->BelowChangeStamp()) > n.boundAt) return Seen::Unknown;
            if (!SameBits(scale, n.boundTopScale)) return Seen::Unknown;
            float r = n.boundRadius + slack;
            if (lean != 0) {
                const Vector3 w = n.topLocal - o;
                r += lean * (std::fabs(w.x) + std::fabs(w.y) + std::fabs(w.z));
            }
            return std::fabs(n.topLocal.*axis - o.*axis) > r * 1.001f + 1e-6f ? Seen::Far : Seen::Near;
        }

        // Whether the ray, no longer than `length`, passes within `r` of `c`.
        bool Near(Vector3 c, float r, float length) const {
            const Vector3 w = c - o;
            const float along = std::clamp(Vector3::Dot(w, dl), 0.0f, length);
            return (w - dl * along).SqrMagnitude() <= r * r;
        }
    };

    // Places the stale nodes a ray from `from` along `d` for `length` may
    // meet, and lists the placed nodes in `mask`, in the nodes' order, for
    // the ray to test (while there are at most kFlatRay of them).
    void ResolveAlong(const Vector3& from, const Vector3& d, float length, LayerMask mask) {
        using Seen = RayFrame::Seen;
        TopView view;
        RayFrame ray;
        auto near = [&](Vector3 c, float r) {
            if (view.top != ray.top) ray.Look(view, from, d);
            return ray.Near(c, r, length);
        };
        const unsigned long long reparented = Transform::ReparentClock();
        rayNodes.clear();
        rayFlat = true;
        for (auto& owned : nodes) {
            PhysicsNode& n = *owned;
            if (n.stale) {
                // Known to be far, in the mask or not: Wanted would say so
                // and change nothing.
                const Seen seen = ray.top ? ray.Look(n, reparented) : Seen::Unknown;
                if (seen == Seen::Far) continue;
                if (seen == Seen::Near && !ray.Near(n.topLocal, n.boundRadius + ray.slack, length)) continue;
                if (!mask.Contains(n.owner->Layer())) continue;
                if (seen == Seen::Unknown && BoundHolds(n, view)) {
                    if (view.top != ray.top) ray.Look(view, from, d);
                    if (ray.Look(n, reparented) == Seen::Far) continue;
                }
                if (!Wanted(n, view, near)) continue;
                Resolve(n);
            } else if (!mask.Contains(n.owner->Layer())) {
                continue;
            }
            if (rayNodes.size() < kFlatRay) rayNodes.push_back(&n);
            else rayFlat = false;
        }
    }

    // Places the stale nodes whose old or new placement may touch a body.
    void ResolveNearBodies() {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        bool any = false;
        for (const PhysicsNode* n : Bodies()) {
            auto add = [&](btCollisionObject* o) {
                if (auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle())) {
                    lo.setMin(proxy->leaf->volume.Mins());
                    hi.setMax(proxy->leaf->volume.Maxs());
                    any = true;
                }
            };
            add(n->rb.get());
            for (auto& s : n->singles) add(s.get());
        }
        if (!any) return;
        // One box around every body: what is far from it is far from each.
        const btDbvtVolume bodies = btDbvtVolume::FromMM(lo, hi);
        // What a part placed by every move could grow its broadphase box to.
        const float room = std::max(btScalar(kFatMargin), btScalar(gContactBreakingThreshold)) + gDbvtMargin +
                           float((hi - lo).length()) * 0.5f;
        const Vector3 middle = FromBt((lo + hi) * 0.5f);
        TopView view;
        const Transform* seen = nullptr;
        Vector3 centre;
        auto centreIn = [&]() {
            if (view.top != seen) {
                seen = view.top;
                centre = view.In(middle);
            }
            return centre;
        };
        auto near = [&](Vector3 c, float r) {
            const Vector3 m = centreIn();
            const float reach = r + room;
            return (c - m).SqrMagnitude() <= reach * reach;
        };
        FarLook far{lo, hi, room};
        const unsigned long long reparented = Transform::ReparentClock();
        for (auto& owned : nodes) {
            PhysicsNode& n = *owned;
            if (!n.stale) continue;
            // Still far, by what the bodies could have come since it was
            // measured with the sphere it still has: Wanted would hold that
            // sphere (these are its tests; the top's scale is the look's),
            // say no, and change nothing.
            if (n.farUntil > drift && n.farEpoch == farEpoch && n.farBoundAt == n.boundAt && n.boundTop == farTop &&
                n.boundAt >= reparented && Unmoved(n.boundAnchor, n.boundAt)) {
                if (!far.looked) {
                    if (view.top != farTop) view.Look(farTop);
                    Drift(far, view, centreIn());
                }
                if (n.farEpoch == farEpoch && drift + far.rounding < n.farUntil) continue;
            }
            // Bullet must not meet it where it was, either.
            bool wanted = false;
            for (auto& s : n.singles) {
                const auto* proxy = static_cast<const btDbvtProxy*>(s->getBroadphaseHandle());
                wanted = wanted || (proxy && Intersect(bodies, proxy->leaf->volume));
            }
            if (wanted || Wanted(n, view, near)) Resolve(n);
            else Promise(n, far, view, centreIn());
        }
    }

    // Far-from-bodies promises are made in the frame of one top (the run
    // frame): `drift` sums, over the looks, how far the bodies' box could
    // have come towards anything there, and towards where anything was.
    const Transform* farTop = nullptr;
    Vector3 farScale;
    unsigned farEpoch = 1;
    double drift = 0;
    bool farSeen = false;  // the last look below is set
    btVector3 lastLo, lastHi;
    Vector3 lastCentre;
    float lastRoom = 0, lastSlack = 0;

    // What one pass over the stale nodes knows of the bodies.
    struct FarLook {
        btVector3 lo, hi;
        float room;
        bool looked = false;  // the drift is up to date
        double rounding = 0;  // what float sums near `centre` may be off by
    };
    // Beyond what floats may be off by in the near test, relative to the
    // sizes in it: ample for single precision.
    static constexpr double kFarRounding = 1e-5;

    static double L1(Vector3 v) { return std::fabs(double(v.x)) + std::fabs(double(v.y)) + std::fabs(double(v.z)); }

    static bool Unmoved(const Transform* a, unsigned long long since) {
        return !a || (a->LocalChangeStamp() <= since && a->BelowChangeStamp() <= since);
    }

    // Brings the drift up to now; `view` looks from `farTop`, and `centre`
    // is the bodies' middle seen from there. A new scale of the top voids
    // every promise.
    void Drift(FarLook& f, const TopView& view, Vector3 centre) {
        if (!SameBits(view.scale, farScale)) ++farEpoch;
        if (farSeen) {
            double box = 0;
            for (int i = 0; i < 3; ++i) {
                box = std::max(box, std::fabs(double(f.lo[i]) - double(lastLo[i])));
                box = std::max(box, std::fabs(double(f.hi[i]) - double(lastHi[i])));
            }
            const double dx = double(centre.x) - lastCentre.x, dy = double(centre.y) - lastCentre.y,
                         dz = double(centre.z) - lastCentre.z;
            const double seenFromTop = std::sqrt(dx * dx + dy * dy + dz * dz) +
                                       std::max(0.0, double(view.slack) - lastSlack) +
                                       std::max(0.0, double(f.room) - lastRoom);
            drift += std::max(box, seenFromTop);
        }
        farSeen = true;
        lastLo = f.lo;
        lastHi = f.hi;
        lastCentre = centre;
        lastRoom = f.room;
        lastSlack = view.slack;
        f.rounding = kFarRounding * (L1(centre) + f.room + view.slack + 1);
        f.looked = true;
    }

    // After Wanted said no for a node: how much nearer the bodies may come
    // before it needs another look. `view` looks from its top, `centre` as
    // in the near test.
    void Promise(PhysicsNode& n, FarLook& f, const TopView& view, Vector3 centre) {
        // None for a sphere made at this clock: another one could follow
        // with no new clock (a tight one after a loose one), and one made
        // just now was made because something under the top moved (a
        // carrier easing in), so likely again next frame.
        if (n.boundAt == Transform::ChangeClock()) return;
        if (n.boundTop != farTop || !SameBits(view.scale, farScale)) {
            // A new top, or a new scale of it: what was promised in the old
            // frame lapses.
            farTop = n.boundTop;
            farScale = view.scale;
            ++farEpoch;
            farSeen = false;
            f.looked = false;
        }
        if (!f.looked) Drift(f, view, centre);
        const double dx = double(n.topLocal.x) - centre.x, dy = double(n.topLocal.y) - centre.y,
                     dz = double(n.topLocal.z) - centre.z;
        const double reach = double(n.boundRadius) + view.slack + f.room;
        double until = std::sqrt(dx * dx + dy * dy + dz * dz) - reach - kFarRounding * (L1(n.topLocal) + reach + 1);
        // Its old broadphase boxes only ever shrink while it is stale.
        for (auto& s : n.singles) {
            const auto* proxy = static_cast<const btDbvtProxy*>(s->getBroadphaseHandle());
            if (!proxy) continue;
            const btVector3& mi = proxy->leaf->volume.Mins();
            const btVector3& mx = proxy->leaf->volume.Maxs();
            double gap = -1;
            for (int i = 0; i < 3; ++i) {
                gap = std::max(gap, double(mi[i]) - double(f.hi[i]));
                gap = std::max(gap, double(f.lo[i]) - double(mx[i]));
            }
            until = std::min(until, gap);
        }
        if (until <= 0) return;
        n.farUntil = drift + until;
        n.farEpoch = farEpoch;
        n.farBoundAt = n.boundAt;
    }

    // Bullet's own contact pass. When the sync just placed every body (only
    // bodies are awake: resting colliders keep their bounds from the sync),
    // Bullet would only compute their bounds again from the same placement
    // and keep them as they are: that part is left out.
    void DetectContacts() {
        bool placed = true;
        for (const PhysicsNode* n : Bodies()) placed = placed && n->placedInStep == steps;
        if (!placed) {
            world->performDiscreteCollisionDetection();
            return;
        }
        world->computeOverlappingPairs();
        btOverlappingPairCache* cache = broadphase->getOverlappingPairCache();
        const btDispatcherInfo& info = world->getDispatchInfo();
        if (!dispatcher->triggersOnly || info.m_deterministicOverlappingPairs) {
            dispatcher->dispatchAllCollisionPairs(cache, info, dispatcher.get());
            return;
        }
        // Bullet's pass calls the near callback on every pair in order and
        // keeps them all; with only triggers to look for, most calls end at
        // once, and one loop of our own costs less than its machinery.
        const int count = cache->getNumOverlappingPairs();
        btBroadphasePair* pairs = count > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
        for (int i = 0; i < count; ++i) NearCallback(pairs[i], *dispatcher, info);
    }

    void ScanTriggers() {
        current.clear();
        const int count = dispatcher->getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0) continue;
                Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
                Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b || (!a->IsTrigger() && !b->IsTrigger())) continue;
                uint64_t ka = KeyOf(*a), kb = KeyOf(*b);
                if (ka > kb) {
                    std::swap(ka, kb);
                    std::swap(a, b);
                }
                current.push_back({ka, kb, a, b});
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end()), current.end());
        for (const PairKey& k : current) {
            if (!std::binary_search(previous.begin(), previous.end(), k)) begins.push_back({k.a, k.b});
        }
        previous.swap(current);
    }

    void Forget(const Collider& c) {
        const uint64_t key = KeyOf(c);
        std::erase_if(previous, [key](const PairKey& k) { return k.lo == key || k.hi == key; });
    }

    PhysicsNode* NodeOf(SceneObject& owner, PhysicsSystem* self) {
        for (size_t i = 0; i < owner.ComponentCount(); ++i) {
            Component* c = owner.ComponentAt(i);
            if (auto* col = dynamic_cast<Collider*>(c); col && col->system_ == self) return col->node_;
            if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && rb->system_ == self) return rb->node_;
        }
        // A node left by an object that went away is reused, lists and all,
        // so a plank that comes and goes costs no allocation here.
        std::unique_ptr<PhysicsNode> node;
        if (!spare.empty()) {
            node = std::move(spare.back());
            spare.pop_back();
        } else {
            node = std::make_unique<PhysicsNode>();
        }
        node->owner = &owner;
        node->order = nodes.size();
        node->listed = false;
        nodes.push_back(std::move(node));
        Touch(*nodes.back());
        return nodes.back().get();
    }

    // Keeps an emptied node for the next object.
    void Spare(std::unique_ptr<PhysicsNode> n) {
        Unbuild(*n);
        n->owner = nullptr;
        n->body = nullptr;
        n->colliders.clear();
        n->listed = false;
        if (spare.size() < kMaxSpareNodes) spare.push_back(std::move(n));
    }

    void Drop(PhysicsNode* n) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].get() != n) continue;
            std::unique_ptr<PhysicsNode> owned = std::move(nodes[i]);
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
            Spare(std::move(owned));
            Renumber();
            return;
        }
    }
};

// ------------------------------------------------------------------ system

PhysicsSystem::PhysicsSystem(Engine& engine) : EngineSystem(engine), engine_(&engine), impl_(std::make_unique<Impl>()) {
    BulletHeap::Install();
    Impl& s = *impl_;
    // Bullet's default pools hold 4096 contacts and fill every page up front
    // (4 MB); a track has a few dozen pairs at most, and a full pool only
    // falls back to the heap.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    s.config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    s.dispatcher = std::make_unique<Dispatcher>(s.config.get());
    s.dispatcher->setNearCallback(&NearCallback);
    s.broadphase = std::make_unique<btDbvtBroadphase>();
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<Counted<btDiscreteDynamicsWorld>>(s.dispatcher.get(), s.broadphase.get(), s.solver.get(),
                                                                 s.config.get());
    s.world->getPairCache()->setOverlapFilterCallback(&s.filter);
    // Only awake objects get new bounds in a step; the sync keeps the rest.
    s.world->setForceUpdateAllAabbs(false);
    s.world->setGravity(ToBt(Physics::Gravity()));
    s.previous.reserve(64);
    s.current.reserve(64);
    s.begins.reserve(16);
    s.withBody.reserve(8);
    s.live.reserve(64);
    s.rayNodes.reserve(kFlatRay);

    if (current_ && current_->engine_ == &engine)
        Log::Warning("A second physics system was made for one engine; the newest one is now in charge.");
    current_ = this;
    for (Collider* c : engine.FindAll<Collider>()) {
        if (c->IsActiveAndEnabled() && !c->IsDestroyed()) Attach(*c);
    }
    for (Rigidbody* b : engine.FindAll<Rigidbody>()) {
        if (b->IsActiveAndEnabled() && !b->IsDestroyed()) Attach(*b);
    }
}

PhysicsSystem::~PhysicsSystem() {
    Impl& s = *impl_;
    for (auto& n : s.nodes) {
        for (Collider* c : n->colliders) {
            c->system_ = nullptr;
            c->node_ = nullptr;
        }
        if (n->body) {
            n->body->system_ = nullptr;
            n->body->node_ = nullptr;
        }
        s.Unbuild(*n);
    }
    s.nodes.clear();
    s.world.reset();
    s.solver.reset();
    s.broadphase.reset();
    s.dispatcher.reset();
    s.config.reset();
    if (current_ == this) current_ = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() {
    return current_ && current_->engine_ == Engine::CurrentOrNull() ? current_ : nullptr;
}

int PhysicsSystem::LiveBulletObjects() { return g_liveBullet.load(); }

int PhysicsSystem::CollisionObjectCount() {
    SyncTransforms();
    return impl_->world->getNumCollisionObjects();
}

Vector3 PhysicsSystem::Gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsSystem::SetGravity(Vector3 g) {
    if (!Finite(g)) {
        Log::Warning("Gravity must be finite; it was left as it was.");
        return;
    }
    impl_->world->setGravity(ToBt(g));
}

void PhysicsSystem::SetMaxSubstep(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::Warning(
            fmt::format("The longest physics sub-step must be a positive number of seconds; {} was ignored.", seconds));
        return;
    }
    maxSubstep_ = seconds;
}

void PhysicsSystem::SyncTransforms() {
    if (impl_->stepping) return;
    impl_->Sync();
    impl_->ResolveAll();
}

void PhysicsSystem::OnPhysicsStep(float dt) {
    Impl& s = *impl_;
    s.step = ++s.steps;
    s.Sync();
    s.step = 0;
    if (dt > 0 && std::isfinite(dt)) {
        const int steps = std::clamp(static_cast<int>(std::ceil(dt / maxSubstep_ - 1e-4f)), 1, kMaxSubsteps);
        const float h = dt / static_cast<float>(steps);
        bool anyDynamic = false;
        int bodies = 0;
        // After the sync every node with a Rigidbody has its Bullet body.
        for (PhysicsNode* n : s.Bodies()) {
            Rigidbody& body = *n->body;
            ++bodies;
            anyDynamic = anyDynamic || n->dynamic;
            if (n->dynamic) {
                n->rb->setLinearVelocity(ToBt(body.velocity_));
                n->rb->setAngularVelocity(ToBt(body.angularVelocity_));
                n->rb->applyCentralForce(ToBt(body.pendingAcceleration_ * body.mass_));
            }
            body.pendingAcceleration_ = {};
        }
        // Falling bodies may meet anything; contacts alone only what is near.
        if (anyDynamic) s.ResolveAll();
        else s.ResolveNearBodies();
        s.stepping = true;
        if (anyDynamic) {
            for (int i = 0; i < steps; ++i) {
                s.world->stepSimulation(h, 0);
                s.ScanTriggers();
            }
        } else {
            // Nothing falls or bounces: the sub-steps would all see the same
            // world, and only contacts (triggers) come out of it. With a
            // second body about, one that stays still while the other falls
            // keeps its contacts, as before.
            s.dispatcher->triggersOnly = bodies == 1;
            s.DetectContacts();
            s.dispatcher->triggersOnly = false;
            s.ScanTriggers();
        }
        s.stepping = false;
        for (PhysicsNode* n : s.Bodies()) {
            if (!n->dynamic) continue;
            const btTransform& pose = n->rb->getWorldTransform();
            Transform& t = n->owner->GetTransform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            n->body->velocity_ = FromBt(n->rb->getLinearVelocity());
            n->body->angularVelocity_ = FromBt(n->rb->getAngularVelocity());
            s.Place(*n, pose, false);
            // Its own write-back is no move to tell Bullet of.
            n->syncedAt = Transform::ChangeClock();
        }
    }
    // Deliver after the step, when the world may change again. Hooks may
    // destroy or switch off either side; each call re-checks both.
    auto usable = [this](Collider* c) {
        return c && !c->IsDestroyed() && c->system_ == this && c->IsActiveAndEnabled();
    };
    auto deliver = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!usable(self.Get()) || !usable(other.Get())) return;
        SceneObject& obj = self->Owner();
        for (size_t i = 0; i < obj.ComponentCount(); ++i) {
            Component* c = obj.ComponentAt(i);
            if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
            Collider& with = *other.Get();
            Engine::Current().RunHook(*c, "OnTriggerBegin", [c, &with] { c->OnTriggerBegin(with); });
            if (!usable(self.Get()) || !usable(other.Get())) return;
        }
    };
    for (size_t i = 0; i < s.begins.size(); ++i) {
        const Impl::Begin b = s.begins[i];
        deliver(b.a, b.b);
        deliver(b.b, b.a);
    }
    s.begins.clear();
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, bool hitTriggers,
                            RaycastHit& hit) {
    hit = RaycastHit{};
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    const Vector3 dir = direction.Normalized();
    if (dir == Vector3::zero) return false;
    Impl& s = *impl_;
    if (!s.stepping) {
        s.Sync();
        s.ResolveAlong(origin, dir, maxDistance, mask);
    }
    const btVector3 from = ToBt(origin);
    const btVector3 d = ToBt(dir);
    RayVisitor visitor(*s.broadphase, from, d, maxDistance, mask, hitTriggers);
    // Bullet's walk only picks the candidates; a few placed nodes are
    // quicker tested in turn. A tie between two of them goes to the walk,
    // whose order tells which was found first.
    bool walk = s.stepping || !s.rayFlat || !visitor.Direct();
    if (!walk) {
        for (const PhysicsNode* n : s.rayNodes) visitor.Visit(*n);
        walk = visitor.tie;
    }
    if (walk) {
        visitor.Restart();
        const float length = visitor.Length();
        s.broadphase->rayTest(from, from + d * length, visitor);
    }
    if (!visitor.found) return false;
    hit.collider = visitor.found;
    hit.distance = visitor.best;
    hit.point = origin + dir * visitor.best;
    hit.normal = FromBt(visitor.normal).Normalized();
    return true;
}

// ------------------------------------------------------ component links

void PhysicsSystem::Attach(Collider& c) {
    if (c.system_ == this) return;
    PhysicsNode* n = impl_->NodeOf(c.Owner(), this);
    n->colliders.push_back(&c);
    impl_->Touch(*n);
    c.system_ = this;
    c.node_ = n;
}

void PhysicsSystem::Detach(Collider& c) {
    PhysicsNode* n = c.node_;
    c.system_ = nullptr;
    c.node_ = nullptr;
    impl_->Forget(c);
    if (!n) return;
    std::erase(n->colliders, &c);
    for (PhysicsPart& p : n->parts) {
        if (p.collider == &c) p.collider = nullptr;
    }
    impl_->Touch(*n);
    // Never while stepping: the empty node is dropped at the next sync.
    if (n->Empty()) {
        if (impl_->stepping) impl_->emptied = true;
        else impl_->Drop(n);
    }
}

void PhysicsSystem::Attach(Rigidbody& b) {
    if (b.system_ == this) return;
    PhysicsNode* n = impl_->NodeOf(b.Owner(), this);
    if (n->body && n->body != &b) {
        Log::Warning(fmt::format("'{}' has two Rigidbodies; only the first one moves it.", b.Owner().Name()));
        if (n->Empty()) impl_->Drop(n);
        return;
    }
    n->body = &b;
    impl_->Touch(*n);
    b.system_ = this;
    b.node_ = n;
}

void PhysicsSystem::Detach(Rigidbody& b) {
    PhysicsNode* n = b.node_;
    b.system_ = nullptr;
    b.node_ = nullptr;
    if (!n) return;
    if (n->body == &b) n->body = nullptr;
    impl_->Touch(*n);
    if (n->Empty()) {
        if (impl_->stepping) impl_->emptied = true;
        else impl_->Drop(n);
    }
}

void PhysicsSystem::MarkDirty(PhysicsNode* node) {
    if (node) impl_->Touch(*node);
}

}  // namespace engine
