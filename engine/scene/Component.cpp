/*
 * Answers questions about a component's state through its owning scene object, and hands its step
 * routines and delayed calls to the context's scheduler. That work is filed under instanceId(),
 * which is how the destructor and the stop-all and cancel methods find what belongs to this
 * component. Enabling goes through the scene, while disabling calls OnDisable directly.
 */
#include "engine/scene/Component.h"

#include "engine/core/EngineContext.h"
#include "engine/loop/Scheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() {
    // The context or its scheduler may be gone by now, so both are checked. Pending work is
    // dropped because it could otherwise run for a component that no longer exists.
    if (EngineContext* ctx = contextIfAlive(); ctx && ctx->hasScheduler()) {
        ctx->scheduler().StopAllFor(instanceId());
        ctx->scheduler().CancelInvokesFor(instanceId());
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
    if (owner_) owner_->scene().OnHierarchyChanged();
    if (!owner_ || !owner_->isLive() || !owner_->activeInHierarchy()) return;
    if (e)
        owner_->scene().WakeComponent(this);
    else if (enableCalled_) {
        // Cleared before the call, so that code run from OnDisable already finds the enable and
        // disable pair closed.
        enableCalled_ = false;
        OnDisable();
    }
}

std::string Component::typeName() const {
    if (auto* t = ComponentRegistry::Instance().TypeOf(*this)) return t->name;
    return typeid(*this).name();
}

RoutineHandle Component::StartRoutine(StepRoutine routine) {
    // enabled_ is not tested: a disabled component on an active object can still start a routine.
    // A refused start returns an empty handle.
    if (!owner_ || !owner_->isLive() || !owner_->activeInHierarchy() || isDestroyed()) {
        context().log.Error("StartRoutine: '" + (owner_ ? owner_->name() : std::string("?")) +
                            "' is inactive or destroyed; the step routine is not started");
        return {};
    }
    return context().scheduler().Start(std::move(routine), instanceId());
}

void Component::StopRoutine(const RoutineHandle& handle) {
    context().scheduler().Stop(handle);
}
void Component::StopAllRoutines() {
    context().scheduler().StopAllFor(instanceId());
}

void Component::Invoke(const std::string& name, float seconds, std::function<void()> fn) {
    context().scheduler().Invoke(instanceId(), name, seconds, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
    context().scheduler().CancelInvoke(instanceId(), name);
}
void Component::CancelInvoke() {
    context().scheduler().CancelInvokesFor(instanceId());
}
bool Component::IsInvoking(const std::string& name) const {
    return context().scheduler().IsInvoking(instanceId(), name);
}

}  // namespace engine
