#pragma once
// Told of every change to a scene that can alter what a walk of it finds, and in which order:
// a system that keeps its own list of some components, instead of walking the whole scene
// every frame, watches these and brings its list up to date when next asked.
namespace engine {

class Component;

class SceneObserver {
  public:
    virtual ~SceneObserver() = default;
    // A component was added to one of the scene's objects (in any state, hooks suspended or not).
    virtual void OnComponentAdded(Component& c) = 0;
    // A component is about to be removed, alone or with its object; it is still readable.
    virtual void OnComponentRemoved(Component& c) = 0;
    // An object was activated or deactivated, re-parented or moved among its siblings, or a
    // component was enabled or disabled.
    virtual void OnHierarchyChanged() = 0;
};

}  // namespace engine
