/*
 * Computes world placement from the parent chain on demand and keeps each result behind a bit in
 * cached_. A reader that finds its bit clear computes the value and calls Keep, which flags the
 * chain up to the root; a local change or a new parent calls DropWorldValues, which follows those
 * flags down again. World setters convert into the parent's space and then use the local setters,
 * so both kinds of write share one invalidation path. Const getters write these caches too.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>

#include "engine/scene/SceneObject.h"

namespace engine {

thread_local Transform::Recomputations Transform::recomputations_;

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    Vector3 wp{};
    Quaternion wr{};
    Vector3 ws{};
    // The world values must be read while the old parent is still linked.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    // This also clears cachedBelow_, so the next Keep climbs the new chain. Keep stops at the
    // first flagged transform, and a flag left from the old parent would leave the new ancestors
    // unmarked.
    if (cachedBelow_) DropWorldValues();  // before any hook can read them
    owner_->OnParentChanged(wasActive);
    if (worldPositionStays) {
        SetRotation(wr);
        SetPosition(wp);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // Undoes the parent's scale per axis: world 6 under a parent scale of 2 becomes local 3. A
        // zero parent scale cannot be undone, so the world figure is used as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    ++version_;  // the local matrix is still right: only the world values were dropped
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The list is already one shorter here, so the index counts among the other siblings: of three
    // children, index 3 is clamped to 2, the last place. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    owner_->OnSiblingOrderChanged();
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Empty segments are skipped, so "a//b" works like "a/b" and an empty path returns this transform.
// At each level the first child with the name wins, with no backtracking: if two children are
// called "a" and just the second has a "b", "a/b" gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!name.empty()) {
            const Transform* next = nullptr;
            for (auto* c : cur->children_)
                if (c->sceneObject().name() == name) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// The climb can stop at the first flagged transform because a flagged one has its whole chain to
// the root flagged already.
void Transform::Keep(uint8_t values) const {
    cached_ |= values;
    for (const Transform* t = this; t && !t->cachedBelow_; t = t->parent_) t->cachedBelow_ = true;
}

void Transform::DropWorldValues() {
    // Iterative: a hierarchy may be deeper than the stack allows. Nothing here calls out, so
    // the shared stack is never used by two walks at once.
    static thread_local std::vector<Transform*> stack;
    stack.push_back(this);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->cachedBelow_ = false;
        // A plain transform with bits 1, 2 and 8 set keeps just 1, its local matrix. One whose
        // local placement follows the parent goes to 0, which also drops a derived class's own
        // bit.
        t->cached_ &= t->localFollowsParent_ ? 0 : kLocalMatrix;
        for (Transform* c : t->children_)
            if (c->cachedBelow_) stack.push_back(c);
    }
}

const Matrix4x4& Transform::LocalMatrix() const {
    if (!(cached_ & kLocalMatrix)) {
        localMatrix_ = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
        ++recomputations_.localMatrices;
        // A local matrix that depends on the ancestors has to be reachable from them, so the chain
        // is flagged; otherwise just this transform's own change can outdate it.
        if (localFollowsParent_)
            Keep(kLocalMatrix);
        else
            cached_ |= kLocalMatrix;
    }
    return localMatrix_;
}

// Folded from this transform up to the root (parent * (... * local)), as the cached value must
// round exactly as before; the parent's world matrix cannot be reused for that order.
const Matrix4x4& Transform::WorldMatrix() const {
    if (!(cached_ & kWorldMatrix)) {
        Matrix4x4 m = LocalMatrix();
        for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
        worldMatrix_ = m;
        ++recomputations_.worldMatrices;
        Keep(kWorldMatrix);
    }
    return worldMatrix_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    if (!(cached_ & kWorldInverse)) {
        worldInverse_ = WorldMatrix().inverse();
        ++recomputations_.worldInverses;
        Keep(kWorldInverse);
    }
    return worldInverse_;
}

Vector3 Transform::position() const {
    // Goes through the parent's matrix, so reading a position does not build this transform's own
    // world matrix.
    return parent_ ? parent_->WorldMatrix().MultiplyPoint3x4(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(LocalPositionOf(p));
}

Vector3 Transform::LocalPositionOf(Vector3 world) const {
    return parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::LocalRotationOf(Quaternion world) const {
    return parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
}

Quaternion Transform::rotation() const {
    if (!(cached_ & kWorldRotation)) {
        Quaternion q = localRotation_;
        for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
        worldRotation_ = q;
        ++recomputations_.worldRotations;
        Keep(kWorldRotation);
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(LocalRotationOf(q));
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    const bool moved = AssignLocalPosition(LocalPositionOf(p));
    // Assign stands to the left of || so that the rotation is stored even when the position has
    // already moved.
    if (Assign(localRotation_, LocalRotationOf(q).normalized()) || moved)
        Touch();  // the one change notice for both
}

Vector3 Transform::lossyScale() const {
    if (!(cached_ & kLossyScale)) {
        Vector3 s = localScale_;
        // A per-axis product that ignores rotation: (1, 2, 1) under (2, 2, 2) gives (2, 4, 2).
        for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
        lossyScale_ = s;
        ++recomputations_.lossyScales;
        Keep(kLossyScale);
    }
    return lossyScale_;
}

uint64_t Transform::worldStamp() const {
    if (!(cached_ & kWorldStamp)) {
        // One counter serves the transforms of all threads. Relaxed order is enough, as the
        // numbers need only be distinct. Counting starts at 1, above the initial worldStamp_ of 0.
        static std::atomic<uint64_t> next{1};
        worldStamp_ = next.fetch_add(1, std::memory_order_relaxed);
        Keep(kWorldStamp);
    }
    return worldStamp_;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 d = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

}  // namespace engine
