#pragma once
// A reference to a scene object, a transform or a component that knows whether its target
// still exists: it reads as empty once the target has been destroyed (at the end of the frame
// in which it was destroyed). Component fields use it for every scene reference.
#include <cstddef>

#include "engine/core/Assert.h"

namespace engine {

class Object;
class SceneObject;
class Transform;

bool RefTargetAlive(int id);
int RefIdOf(const SceneObject* o);
int RefIdOf(const Transform* t);
int RefIdOf(const Object* o);

struct RefBase {
    int id = 0;           // instance id of the object (for a transform: of its scene object)
    void* ptr = nullptr;  // the target, as the derived type of Ref<T>
    bool alive() const { return ptr != nullptr && RefTargetAlive(id); }
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }

    void Set(T* p) {
        ptr = p;
        id = p ? RefIdOf(p) : 0;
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
    void reset() { ptr = nullptr, id = 0; }
};

}  // namespace engine
