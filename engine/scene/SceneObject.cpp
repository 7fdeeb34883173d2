/*
 * Builds and tears down scene nodes, attaches components to them, and derives each node's
 * effective active flag from its own flag and its parent's. Changes of flag or parent end in
 * RefreshActive, which settles a node before its children because each child reads the flag just
 * written on its parent. Waking and disabling components is left to the scene.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name, bool uiRect)
    : Object(scene.context()),
      scene_(&scene),
      name_(std::move(name)),
      transform_(uiRect ? std::unique_ptr<Transform>(new UiRect(*this))
                        : std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
    // Components go first, so their destructors still find the transform linked to its parent.
    components_.clear();
    transform_->DetachFromParent();
}

bool SceneObject::isLive() const {
    return scene_->isLive();
}

Component* SceneObject::AddComponentPtr(std::unique_ptr<Component> c) {
    Component* p = c.get();
    ENGINE_ASSERT(&p->context() == &context(), "a component joins an object of another engine context");
    p->owner_ = this;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    // Comes last: the scene may wake the component at once, and it needs its owner and its place
    // in the list by then.
    scene_->OnComponentAdded(p);
    return p;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void SceneObject::OnParentChanged(bool wasActiveInHierarchy) {
    (void)wasActiveInHierarchy;
    scene_->OnRootChanged(this);
    scene_->OnHierarchyChanged();
    RefreshActive();
}

void SceneObject::OnSiblingOrderChanged() {
    scene_->OnHierarchyChanged();
}

void SceneObject::RefreshActive() {
    Transform* p = transform_->parent();
    // Under an inactive parent, an object with its own flag set gets true && false and stays
    // inactive.
    bool now = activeSelf_ && (!p || p->sceneObject().activeInHierarchy_);
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) scene_->OnHierarchyChanged();  // before the hooks, which may walk the scene
    // Template objects and those awaiting destruction still get the new flag, but no hooks.
    if (changed && scene_->isLive() && !destroyPending_) {
        // Iterate by index: a hook may add components.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (now)
                scene_->WakeComponent(c);
            else
                scene_->DisableComponent(c);
        }
    }
    // Children copy the list: a hook may re-parent.
    auto kids = transform_->children();
    for (auto* ch : kids) ch->sceneObject().RefreshActive();
}

}  // namespace engine
