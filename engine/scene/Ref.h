#pragma once
// A reference to a scene object, a transform or a component that knows whether its target
// still exists: it reads as empty once the target has been destroyed (at the end of the frame
// in which it was destroyed). Component fields use it for every scene reference. It asks the
// target's own context, so it reads the same whichever context is current; it must not be
// read after that context has ended.
#include <cstddef>

#include "engine/core/Assert.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Transform;

// The object whose life a reference to the target follows (for a transform: its scene object).
const Object* RefOwnerOf(const SceneObject* o);
const Object* RefOwnerOf(const Transform* t);
const Object* RefOwnerOf(const Object* o);

struct RefBase {
    const ObjectTable* table = nullptr;  // the object table of the target's context
    int id = 0;                          // instance id of the object (for a transform: of its scene object)
    void* ptr = nullptr;                 // the target, as the derived type of Ref<T>
    bool alive() const { return ptr != nullptr && table->IsAlive(id); }
    // Points at `target`, whose life is that of `owner` (both null: empty).
    void Bind(void* target, const Object* owner);
    void Clear() { table = nullptr, id = 0, ptr = nullptr; }
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }

    void Set(T* p) {
        if (p)
            Bind(p, RefOwnerOf(p));
        else
            Clear();
    }
    T* get() const { return alive() ? static_cast<T*>(ptr) : nullptr; }
    T* operator->() const {
        T* p = get();
        ENGINE_ASSERT(p, "dereferencing an empty or destroyed reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return alive(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { Clear(); }
};

}  // namespace engine
