/*
 * Ties each object's lifetime to the id table of the current context, so that references can test
 * an id instead of a pointer.
 */
#include "engine/scene/Object.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Object::Object() : instanceId_(Ctx().objects().Register(this)) {}

Object::~Object() {
    if (EngineContext::HasCurrent()) Ctx().objects().Unregister(instanceId_);
}

int ObjectTable::Register(Object* o) {
    int id = nextId_++;
    // The table starts with one entry for id 0, so push_back lands at index id: the first object
    // gets 1.
    live_[id] = o;
    alive_.push_back(true);
    return id;
}

bool RefTargetAlive(int id) {
    return EngineContext::HasCurrent() && Ctx().objects().IsAlive(id);
}
int RefIdOf(const SceneObject* o) {
    return o->instanceId();
}
int RefIdOf(const Transform* t) {
    return t->sceneObject().instanceId();
}
int RefIdOf(const Object* o) {
    return o->instanceId();
}

}  // namespace engine
