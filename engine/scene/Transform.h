#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent.
// World placement is derived from the parent chain on demand and kept until this transform or
// an ancestor changes or the transform is re-parented; a kept value is exactly what the
// computation would give again (the same operations in the same order).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

class SceneObject;
class UiRect;

class Transform {
  public:
    explicit Transform(SceneObject& owner) : Transform(owner, false) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }
    // This transform as a UI rectangle, or null.
    virtual UiRect* asUiRect() { return nullptr; }

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
    bool IsChildOf(const Transform* other) const;  // true for itself too
    Transform* root();
    // Finds a descendant by a '/'-separated path of names.
    Transform* Find(const std::string& path) const;

    // Local placement. Writing the value a transform already holds (bit for bit) is no change:
    // what it keeps stays, and so do its children's.
    virtual Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        if (AssignLocalPosition(p)) Touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        if (Assign(localRotation_, q.normalized())) Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        if (Assign(localScale_, s)) Touch();
    }

    // World placement
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    // The same as SetPosition then SetRotation, with one change notice to the children.
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Matrix4x4 localMatrix() const { return LocalMatrix(); }
    Matrix4x4 localToWorldMatrix() const { return WorldMatrix(); }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

    // Bumped whenever this transform's local values change (not its parent's).
    uint64_t version() const { return version_; }
    // Stays the same while no world value of this transform can have changed: not its own
    // local values, nor an ancestor's, nor its parent. Taken anew (never one handed out
    // before) on the first read after such a change, so equal stamps mean equal world values.
    uint64_t worldStamp() const;

    // How often matrices and world values were computed rather than taken from the cache, over
    // all transforms of this thread (for tests and benchmarks).
    struct Recomputations {
        uint64_t localMatrices = 0;
        uint64_t worldMatrices = 0;
        uint64_t worldInverses = 0;
        uint64_t worldRotations = 0;
        uint64_t lossyScales = 0;
    };
    static const Recomputations& recomputations() { return recomputations_; }

  protected:
    // localFollowsParent: the local placement is derived from the ancestors' values too (as a UI
    // rectangle's is from its parent's rectangle), so an ancestor's change drops it as well.
    Transform(SceneObject& owner, bool localFollowsParent)
        : owner_(&owner), localFollowsParent_(localFollowsParent) {}
    void Touch() {
        ++version_;
        cached_ &= ~kLocalMatrix;
        if (cachedBelow_) DropWorldValues();
    }
    // Sets the stored local position from p; false when that left it as it was.
    virtual bool AssignLocalPosition(Vector3 p) { return Assign(localPosition_, p); }
    // A world position or rotation in the parent's space (as it is, without a parent).
    Vector3 LocalPositionOf(Vector3 world) const;
    Quaternion LocalRotationOf(Quaternion world) const;
    // to = value; false when to held the very same bits already.
    template <class T>
    static bool Assign(T& to, const T& value) {
        if (std::memcmp(&to, &value, sizeof(T)) == 0) return false;
        to = value;
        return true;
    }
    // For what a derived transform keeps of its own (the bits above the base's): kept values
    // that depend on the ancestors, dropped with the world values.
    static constexpr uint8_t kDerivedValue = 64;
    bool IsKept(uint8_t value) const { return cached_ & value; }
    void KeepFollowingAncestors(uint8_t value) const { Keep(value); }
    Vector3 localPosition_{};

  private:
    friend class SceneObject;
    friend class Scene;
    void DetachFromParent();

    enum : uint8_t {
        kLocalMatrix = 1,
        kWorldMatrix = 2,
        kWorldInverse = 4,
        kWorldRotation = 8,
        kLossyScale = 16,
        kWorldStamp = 32,
    };
    const Matrix4x4& LocalMatrix() const;
    const Matrix4x4& WorldMatrix() const;
    // Marks values as kept. A value that an ancestor's change must drop also marks the chain up
    // to the root, so that such a change knows to walk down to it.
    void Keep(uint8_t values) const;
    // Drops the kept world values of this transform and its descendants (and their local
    // matrices where they follow the parent). Walks only the branches that keep something.
    void DropWorldValues();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t version_ = 0;

    // Kept values: a bit of cached_ for each one that is current. cachedBelow_ is set when this
    // transform or a descendant keeps a value that depends on this transform's ancestors; it is
    // then set on every ancestor too.
    const bool localFollowsParent_;
    mutable uint8_t cached_ = 0;
    mutable bool cachedBelow_ = false;
    mutable Quaternion worldRotation_{};
    mutable Vector3 lossyScale_{};
    mutable uint64_t worldStamp_ = 0;
    mutable Matrix4x4 localMatrix_;
    mutable Matrix4x4 worldMatrix_;
    mutable Matrix4x4 worldInverse_;
    static thread_local Recomputations recomputations_;
};

}  // namespace engine
