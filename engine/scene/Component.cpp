/*
 * Links a component to its owner object, its scene and the scheduler. Enabling and disabling go
 * through the scene and the hooks, while routines and delayed calls are filed in the scheduler
 * under the component's instance id, which is how they are found again to be stopped.
 */
#include "engine/scene/Component.h"

#include "engine/core/EngineContext.h"
#include "engine/loop/Scheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() {
    // A component may be destroyed when no context is current, and then there is no scheduler to
    // ask.
    if (EngineContext::HasCurrent()) {
        Ctx().scheduler().StopAllFor(instanceId());
        Ctx().scheduler().CancelInvokesFor(instanceId());
    }
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}
bool Component::isDestroyed() const {
    return destroyPending_ || (owner_ && owner_->isDestroyed());
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The scene is told even when the object is inactive; the hooks below run only for a live,
    // active one.
    if (owner_) owner_->scene().OnHierarchyChanged();
    if (!owner_ || !owner_->isLive() || !owner_->activeInHierarchy()) return;
    if (e)
        owner_->scene().WakeComponent(this);
    else if (enableCalled_) {
        // Cleared before the hook runs, so a nested disable from inside OnDisable cannot call it
        // twice. Without an earlier OnEnable the hook is skipped.
        enableCalled_ = false;
        OnDisable();
    }
}

std::string Component::typeName() const {
    if (auto* t = ComponentRegistry::Instance().TypeOf(*this)) return t->name;
    return typeid(*this).name();
}

RoutineHandle Component::StartRoutine(StepRoutine routine) {
    // The component's own enabled flag is not tested, so a disabled component on an active object
    // can still start a routine.
    if (!owner_ || !owner_->isLive() || !owner_->activeInHierarchy() || isDestroyed()) {
        Ctx().log.Error("StartRoutine: '" + (owner_ ? owner_->name() : std::string("?")) +
                        "' is inactive or destroyed; the step routine is not started");
        return {};
    }
    return Ctx().scheduler().Start(std::move(routine), instanceId());
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Ctx().scheduler().Stop(handle);
}
void Component::StopAllRoutines() {
    Ctx().scheduler().StopAllFor(instanceId());
}

void Component::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
    Ctx().scheduler().Invoke(instanceId(), name, seconds, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    Ctx().scheduler().CancelInvoke(instanceId(), name);
}
void Component::CancelInvoke() {
    Ctx().scheduler().CancelInvokesFor(instanceId());
}
bool Component::IsInvoking(const std::string& name) const {
    return Ctx().scheduler().IsInvoking(instanceId(), name);
}

}  // namespace engine
