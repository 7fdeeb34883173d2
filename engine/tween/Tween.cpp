/*
 * Each method forwards to the shared TweenCore, so every copy of a handle configures and observes
 * the same tween. On an empty handle the setters do nothing and still return the handle, which
 * keeps chained calls valid, and the queries answer false or zero.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenCore.h"

namespace engine {

Tween& Tween::SetEase(Ease e) {
    if (core_) core_->ease = e;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (core_) core_->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}

// LinkLost asks the table about the id before it touches the object pointer, so all three are set
// together. A null obj gives id 0, which means no link.
Tween& Tween::SetLink(SceneObject* obj) {
    if (!core_) return *this;
    core_->linkObject = obj;
    core_->linkId = obj ? obj->instanceId() : 0;
    core_->linkTable = obj ? &obj->objectTable() : nullptr;
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    // Held locally: a callback fired by the kill may drop this very handle.
    if (auto core = core_) core->Kill(complete);
}

bool Tween::IsActive() const {
    return core_ && core_->active();
}
bool Tween::IsComplete() const {
    return core_ && core_->completed;
}
float Tween::Elapsed() const {
    return core_ ? core_->elapsed : 0.0f;
}
float Tween::Duration() const {
    return core_ ? core_->duration : 0.0f;
}

// The predicate owns a reference to the core, so the wait outlives this handle.
WaitUntil Tween::WaitForCompletion() const {
    std::shared_ptr<detail::TweenCore> core = core_;
    return WaitUntil{[core] { return !core || !core->active(); }};
}

}  // namespace engine
