/*
 * Finds colliders in a box and, through the templates, the components on their objects. The
 * templated OverlapBox only stores a query; begin() runs it, gathers the matching components into
 * a list and walks that list, while end() is an empty iterator that equals an exhausted one. The
 * BufferSize cap applies to colliders before components are looked up, so a component can be
 * absent although its collider overlaps the box.
 */
#pragma once
// Box overlap queries that report at most BufferSize colliders, plane tests and a buoyancy force.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "kit/Math/MPlane.h"

namespace Tessel::Scripts::Utils {

// A lazy sequence of the components T on the objects of the colliders a query finds: the query
// runs when iteration starts, and again each time it starts anew.
template <class T>
class ComponentSequence {
  public:
    using Query = std::function<std::vector<engine::Collider*>()>;
    explicit ComponentSequence(Query query) : query_(std::move(query)) {}

    class iterator {
      public:
        iterator() = default;
        iterator(std::shared_ptr<std::vector<T*>> items, size_t i) : items_(std::move(items)), i_(i) {}
        // Valid only before the end: neither a missing list nor an index past it is checked here.
        T* operator*() const { return (*items_)[i_]; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        // Two finished iterators are equal whatever their lists: with two items, the second ++
        // makes i_ 2 and the loop meets end(). Otherwise only the indexes are compared, so both
        // sides should come from one begin().
        bool operator==(const iterator& o) const { return done() == o.done() && (done() || i_ == o.i_); }

      private:
        bool done() const { return !items_ || i_ >= items_->size(); }
        // Shared by copies of the iterator, and keeps the list alive after begin() has returned.
        std::shared_ptr<std::vector<T*>> items_;
        size_t i_ = 0;
    };

    iterator begin() const {
        auto items = std::make_shared<std::vector<T*>>();
        // Null colliders and objects without a T are skipped. Two colliders on one object can add
        // the same component twice, as nothing removes duplicates.
        for (engine::Collider* c : query_())
            if (T* t = c ? c->sceneObject().GetComponent<T>() : nullptr) items->push_back(t);
        return iterator(std::move(items), 0);
    }
    iterator end() const { return iterator(); }
    // Runs the query once and returns a snapshot; the pointers do not own the components.
    std::vector<T*> ToVector() const {
        std::vector<T*> out;
        for (T* t : *this) out.push_back(t);
        return out;
    }

  private:
    Query query_;
};

class PhysicsUtil {
  public:
    static constexpr int32_t BufferSize = 5;

    // All layers; triggers as the physics world's queriesHitTriggers says.
    static std::vector<engine::Collider*> OverlapBox(engine::Vector3 center, engine::Vector3 halfExtents,
                                                     engine::Quaternion rotation);
    static std::vector<engine::Collider*> OverlapBox(engine::Vector3 center, engine::Vector3 halfExtents);
    static std::vector<engine::Collider*> OverlapBox(const engine::Bounds& bounds,
                                                     engine::Quaternion rotation);
    static std::vector<engine::Collider*> OverlapBox(const engine::Bounds& bounds);
    // The collider's world axis-aligned bounds, turned by `rotation`.
    static std::vector<engine::Collider*> OverlapBox(const engine::BoxCollider& boxCollider,
                                                     engine::Quaternion rotation);
    static std::vector<engine::Collider*> OverlapBox(const engine::BoxCollider& boxCollider);

    template <class T>
    static ComponentSequence<T> OverlapBox(const engine::BoxCollider& boxCollider) {
        return OverlapBox<T>(boxCollider, engine::Quaternion::identity());
    }
    template <class T>
    static ComponentSequence<T> OverlapBox(const engine::BoxCollider& boxCollider,
                                           engine::Quaternion rotation) {
        // Held by address, so the collider must outlive the sequence; each new iteration reads its
        // bounds as they are then.
        const engine::BoxCollider* box = &boxCollider;
        return FilterComponent<T>([box, rotation] { return OverlapBox(*box, rotation); });
    }

    static bool IsUnderPlane(const Math::MPlane& plane, engine::Vector3 position, float thickness);
    static engine::Vector3 CalcBuoyancy(const Math::MPlane& waterSurface, engine::Vector3 position,
                                        float radius, float g, float waterDensityFactor = 1);

  private:
    template <class T>
    static ComponentSequence<T> FilterComponent(typename ComponentSequence<T>::Query colliders) {
        return ComponentSequence<T>(std::move(colliders));
    }
    // Takes the finished vector so that CalcBuoyancy can use one result for both the test and the
    // distance.
    static bool IsUnderPlaneByOrthogonalVec(const Math::MPlane& plane, engine::Vector3 orthogonalVec,
                                            float thickness);
};

}  // namespace Tessel::Scripts::Utils
