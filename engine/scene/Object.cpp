/*
 * Ties an object's life to its context's table: construction takes an id, destruction gives it up.
 * A table that ends first nulls its remaining objects' context pointers, so their destructors skip
 * it. References keep the id and table of the target's owner.
 */
#include "engine/scene/Object.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Object::Object() : Object(Ctx()) {}

Object::Object(EngineContext& context) : context_(&context), instanceId_(context.objects().Register(this)) {}

Object::~Object() {
    if (context_) context_->objects().Unregister(instanceId_);
}

EngineContext& Object::context() const {
    ENGINE_ASSERT(context_, "the object's engine context has ended");
    return *context_;
}

const ObjectTable& Object::objectTable() const {
    return context().objects();
}

ObjectTable::~ObjectTable() {
    for (auto& [id, o] : live_) o->context_ = nullptr;
}

int ObjectTable::Register(Object* o) {
    int id = nextId_++;
    live_[id] = o;
    // alive_ starts with one entry for id 0, so this lands at index id: the first object gets id 1
    // and alive_[1].
    alive_.push_back(true);
    return id;
}

void RefBase::Bind(void* target, const Object* owner) {
    ptr = target;
    id = owner ? owner->instanceId() : 0;
    table = owner ? &owner->objectTable() : nullptr;
}

const Object* RefOwnerOf(const SceneObject* o) {
    return o;
}
const Object* RefOwnerOf(const Transform* t) {
    return t ? &t->sceneObject() : nullptr;
}
const Object* RefOwnerOf(const Object* o) {
    return o;
}

}  // namespace engine
