/*
 * Turns the colliders of one object into Bullet shapes on one rigid body. ComputeKeys boils each
 * collider down to a scaled description and reports whether the set differs from the one in use;
 * Rebuild then applies such a set, resizing or replacing shapes, and finishes with the mass
 * properties. A single collider becomes the body's shape directly, with its placement kept in
 * offset, while any other number goes into a compound. Keys, shapes and colliders share their
 * indices, so their order must stay in step.
 */
#include "engine/physics/PhysicsActor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Applied when Bullet shapes are sized, not to the keys, so a flat box still has volume 0.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float AxisValue(Vector3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
Vector3 Axis(int i) {
    return i == 0 ? Vector3::right() : i == 1 ? Vector3::up() : Vector3::forward();
}

// Serves to share out mass. The meaning of dims depends on the kind: a sphere has its radius in x,
// a box its half extents (hence the factor 8), a capsule its radius, the length of its straight
// part and its axis number.
float Volume(const ChildKey& k) {
    switch (k.kind) {
        case ColliderShape::Kind::Sphere:
            return 4.0f / 3.0f * kPi * k.dims.x * k.dims.x * k.dims.x;
        case ColliderShape::Kind::Box:
            return 8.0f * k.dims.x * k.dims.y * k.dims.z;
        case ColliderShape::Kind::Capsule:
            return kPi * k.dims.x * k.dims.x * k.dims.y + 4.0f / 3.0f * kPi * k.dims.x * k.dims.x * k.dims.x;
    }
    return 0;
}

// World height of a child's lowest point with the body at (bp, br).
float LowestY(const ChildKey& k, Vector3 bp, Quaternion br) {
    Vector3 c = bp + br * k.position;
    Quaternion r = br * k.rotation;
    switch (k.kind) {
        case ColliderShape::Kind::Sphere:
            return c.y - k.dims.x;
        case ColliderShape::Kind::Box: {
            float down = 0;
            // Each axis lowers the bottom by its vertical share: a cube of half extent 1 turned 45
            // degrees about z reaches 1.41 below its centre.
            for (int i = 0; i < 3; ++i) down += std::fabs((r * Axis(i)).y) * AxisValue(k.dims, i);
            return c.y - down;
        }
        case ColliderShape::Kind::Capsule: {
            Vector3 a = r * Axis(static_cast<int>(k.dims.z));
            // The straight part counts by its tilt, the round cap by its full radius: upright with
            // radius 0.5 and length 1 reaches 1 down, lying flat 0.5.
            return c.y - std::fabs(a.y) * k.dims.y * 0.5f - k.dims.x;
        }
    }
    return c.y;
}

// A box comes out with unit half extents whatever the key says, so Resize must follow before it is
// used.
std::unique_ptr<btCollisionShape> MakeShape(const ChildKey& k) {
    switch (k.kind) {
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(k.dims.x, kMinExtent));
        // A unit box sized by its scaling, so that it can be resized in place.
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(btVector3(1, 1, 1));
        case ColliderShape::Kind::Capsule: {
            float r = std::max(k.dims.x, kMinExtent), h = std::max(k.dims.y, 0.0f);
            switch (static_cast<int>(k.dims.z)) {
                case 0:
                    return std::make_unique<btCapsuleShapeX>(r, h);
                case 2:
                    return std::make_unique<btCapsuleShapeZ>(r, h);
                default:
                    return std::make_unique<btCapsuleShape>(r, h);
            }
        }
    }
    return nullptr;
}

// Gives a shape made by MakeShape the size of `k`; false when only a new shape can.
bool Resize(btCollisionShape& shape, const ChildKey& k) {
    switch (k.kind) {
        case ColliderShape::Kind::Sphere:
            static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(k.dims.x, kMinExtent));
            return true;
        case ColliderShape::Kind::Box: {
            btVector3 half(std::max(k.dims.x, kMinExtent), std::max(k.dims.y, kMinExtent),
                           std::max(k.dims.z, kMinExtent));
            shape.setLocalScaling(half);
            // The margin lies inside the box; thin boxes need a thinner one.
            shape.setMargin(std::min(0.04f, half[half.minAxis()] * 0.5f));
            return true;
        }
        case ColliderShape::Kind::Capsule:
            // The caller has to make a new shape.
            return false;
    }
    return false;
}

btTransform LocalPose(const ChildKey& k) {
    return btTransform(ToBt(k.rotation), ToBt(k.position));
}

}  // namespace

bool PhysicsActor::isKinematic() const {
    return rigidBody && rigidBody->isKinematic();
}

// Scale is left out because the keys already carry it in their sizes and positions.
btTransform PhysicsActor::TransformFromScene() const {
    const Transform& t = object->transform();
    return ObjectToBody(btTransform(ToBt(t.rotation()), ToBt(t.position())));
}

// Fills out with one key per collider and compares it with the keys of the last Rebuild; the actor
// itself is not changed.
bool PhysicsActor::ComputeKeys(std::vector<ChildKey>& out) const {
    out.clear();
    const Transform& bt = object->transform();
    Vector3 bodyScale = bt.lossyScale();
    for (Collider* c : colliders) {
        ChildKey k;
        if (!c) {
            // A null collider still takes a default key, so that later indices do not shift.
            out.push_back(k);
            continue;
        }
        const Transform& ct = c->transform();
        ColliderShape s = c->shape();
        Vector3 sc = Abs(ct.lossyScale());
        k.kind = s.kind;
        k.trigger = c->isTrigger;
        // The pose in the body's frame from the local placements between the two objects, so
        // that it does not change (not even by rounding) while the body moves and turns.
        Matrix4x4 chain = Matrix4x4::identity();
        Quaternion rot = Quaternion::identity();
        // Multiplying parents on the left builds the path from the collider up to, but not
        // including, the body's object. If both are the same object the chain stays identity.
        for (const Transform* x = &ct; x && x != &bt; x = x->parent()) {
            chain = x->localMatrix() * chain;
            rot = x->localRotation() * rot;
        }
        // The body's own scale goes on last: scale 2 with a child at x = 1 puts the child's origin
        // at x = 2.
        k.position = (Matrix4x4::Scale(bodyScale) * chain).MultiplyPoint3x4(s.center);
        k.rotation = rot;
        switch (s.kind) {
            case ColliderShape::Kind::Sphere:
                k.dims = {std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}), 0, 0};
                break;
            case ColliderShape::Kind::Box:
                k.dims = Abs(Vector3::Scale(s.size, sc)) * 0.5f;
                break;
            case ColliderShape::Kind::Capsule: {
                int axis = std::clamp(s.direction, 0, 2);
                float radial = 0;
                for (int i = 0; i < 3; ++i)
                    if (i != axis) radial = std::max(radial, AxisValue(sc, i));
                float r = std::fabs(s.radius) * radial;
                float h = std::max(std::fabs(s.height) * AxisValue(sc, axis), 2 * r);
                // Radius 0.5, height 2 and y scale 3 give a full height of 6, so (0.5, 5, 1). A
                // height under the diameter was raised to it above, leaving length 0. The axis is
                // part of the key, so changing it counts as a new shape.
                k.dims = {r, h - 2 * r, static_cast<float>(axis)};
                break;
            }
        }
        out.push_back(k);
    }
    return out != keys;
}

// Applies newKeys and returns how much lower the solid shapes now reach at the same object pose: a
// sphere at height 1 growing from radius 0.5 to 0.8 gives 0.5 - 0.2 = 0.3. The result is 0 when
// there is no solid shape before or after.
float PhysicsActor::Rebuild(std::vector<ChildKey> newKeys, btCollisionWorld* world) {
    // Taken before offset changes and turned back into a body pose after it, so the object stays
    // where it is although the body's origin may move.
    btTransform objectPose = BodyToObject(body->getWorldTransform());
    Vector3 bp = FromBt(objectPose.getOrigin());
    Quaternion br = FromBt(objectPose.getRotation());
    auto lowest = [&](const std::vector<ChildKey>& ks) {
        float low = 1e30f;
        for (auto& k : ks)
            if (!k.trigger) low = std::min(low, LowestY(k, bp, br));
        return low;
    };
    float oldLow = lowest(keys);

    bool single = newKeys.size() == 1;
    btCollisionShape* before = body->getCollisionShape();
    // Needs one shape of the same kind before and after; a capsule fails in Resize and takes the
    // other branch.
    if (single && !usesCompound && keys.size() == 1 && shapes.size() == 1 &&
        keys[0].kind == newKeys[0].kind && Resize(*shapes[0], newKeys[0])) {
        // Resized in place: Bullet keeps its contact algorithms and manifolds.
    } else {
        while (compound->getNumChildShapes() > 0)
            compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
        // Holds the old shapes until the end of this block, so the body never points at a freed
        // shape while the new one is put in place.
        std::vector<std::unique_ptr<btCollisionShape>> old = std::move(shapes);
        shapes.clear();
        for (auto& k : newKeys) {
            auto shape = MakeShape(k);
            // Gives boxes their size and margin; the false returned for capsules does not matter,
            // as they were made to measure.
            Resize(*shape, k);
            if (!single) compound->addChildShape(LocalPose(k), shape.get());
            shapes.push_back(std::move(shape));
        }
        usesCompound = !single;
        btCollisionShape* now = single ? shapes[0].get() : static_cast<btCollisionShape*>(compound.get());
        // The compound keeps its address when its children change, so comparing pointers would
        // miss that; a compound is therefore refreshed every time.
        body->setCollisionShape(now);
        // Contact algorithms are made for a pair of shapes: drop those of the old shape.
        if ((now != before || !single) && inWorld && body->getBroadphaseHandle())
            world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                body->getBroadphaseHandle(), world->getDispatcher());
    }
    if (single) {
        offset = LocalPose(newKeys[0]);
        // A sphere looks the same at any angle, so the body keeps the object's axes.
        if (newKeys[0].kind == ColliderShape::Kind::Sphere) offset.setRotation(btQuaternion::getIdentity());
    } else {
        offset = btTransform::getIdentity();
    }
    btTransform bodyPose = ObjectToBody(objectPose);
    body->setWorldTransform(bodyPose);
    body->setInterpolationWorldTransform(bodyPose);
    motion->setWorldTransform(bodyPose);

    keys = std::move(newKeys);
    // One solid child is enough to keep contact response on for the body, and so is having no
    // shapes at all.
    bool allTriggers =
        !keys.empty() && std::all_of(keys.begin(), keys.end(), [](auto& k) { return k.trigger; });
    int flags = body->getCollisionFlags();
    body->setCollisionFlags(allTriggers ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                        : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Reads keys, shapes and usesCompound, so all three must be up to date by now.
    ApplyMassProps();
    float newLow = lowest(keys);
    return oldLow < 1e29f && newLow < 1e29f ? oldLow - newLow : 0.0f;
}

void PhysicsActor::ApplyMassProps() {
    if (!isDynamic()) {
        // Bullet marks a body of zero mass as static, so the flags are read after this call and a
        // kinematic body swaps that mark for its own.
        body->setMassProps(0, btVector3(0, 0, 0));
        int flags = body->getCollisionFlags();
        if (isKinematic())
            flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->updateInertiaTensor();
        return;
    }
    // Zero would turn the body static, hence the floor.
    float mass = std::max(rigidBody->mass(), 1e-7f);
    // Triggers carry no mass beside a solid shape; if all are triggers, they share it.
    bool anySolid = std::any_of(keys.begin(), keys.end(), [](auto& k) { return !k.trigger; });
    float totalVolume = 0;
    for (auto& k : keys)
        if (!k.trigger || !anySolid) totalVolume += Volume(k);
    btVector3 inertia(0, 0, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        const ChildKey& k = keys[i];
        if (k.trigger && anySolid) continue;
        // Mass 3 over volumes 1 and 2 gives 1 and 2. With no volume at all, the key count avoids a
        // division by zero.
        float m = totalVolume > 0 ? mass * Volume(k) / totalVolume : mass / static_cast<float>(keys.size());
        btVector3 local;
        shapes[i]->calculateLocalInertia(m, local);
        // The child's principal inertia turned into the body's axes (diagonal kept), then moved
        // to the body's origin, which stays the centre of mass.
        // A lone shape is the body's own frame; a compound child sits at its place in it.
        btMatrix3x3 r = usesCompound ? btMatrix3x3(ToBt(k.rotation)) : btMatrix3x3::getIdentity();
        btMatrix3x3 tensor = r.scaled(local) * r.transpose();
        btVector3 d = usesCompound ? ToBt(k.position) : btVector3(0, 0, 0);
        // Parallel axis rule: mass 1 at (2, 0, 0) adds nothing about x and 4 about y and z.
        for (int a = 0; a < 3; ++a) inertia[a] += tensor[a][a] + m * (d.length2() - d[a] * d[a]);
    }
    // No shape supplies inertia here, so every axis gets the same nonzero value: 0.1 for mass 1.
    if (keys.empty()) inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(body->getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    body->updateInertiaTensor();
    // Keeps the body's mass as set, not the floored one.
    appliedMass = rigidBody->mass();
}

}  // namespace engine
