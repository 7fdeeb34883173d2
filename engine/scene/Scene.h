#pragma once
// Owns scene objects and runs their components' hooks. The engine context has two scenes: the
// running one, and the template store, whose objects are loaded once, never run, and are
// copied into the running scene by Instantiate.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneObserver.h"

namespace engine {

class EngineContext;

class Scene {
  public:
    // A scene of `context`: its objects belong to that context. Without one, of the current.
    Scene(EngineContext& context, bool live) : context_(&context), live_(live) {}
    explicit Scene(bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool isLive() const { return live_; }
    EngineContext& context() const { return *context_; }

    // A new active object with no components, under `parent` (world origin when null).
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr, bool uiRect = false);
    // A copy of `original`'s whole tree, placed under `parent`. With worldPositionStays false
    // (the default) the copy keeps the original's local placement relative to the new parent.
    // References between objects of the copied tree are remapped to the copies. In the running
    // scene the copies' components are woken at once.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                             bool worldPositionStays = false);
    // The copy of `original`'s component in a copy of its object's tree.
    template <class T>
    T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);

    // Deferred destruction: the object (with its subtree) stays readable until the end of the frame.
    void Destroy(SceneObject* obj);
    void Destroy(Component* c);
    void DestroyImmediate(SceneObject* obj);
    void DestroyAll();

    const std::vector<SceneObject*>& roots() const { return roots_; }
    // A root by name, then a path below it ("Canvas/Timer").
    SceneObject* Find(const std::string& path) const;

    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (auto* r : roots_)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots_) {
            auto part = r->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    size_t objectCount() const { return owned_.size(); }

    // While suspended, new components are not woken; WakeTree wakes a finished tree. The data
    // loader builds a scene this way so that every field is set before any Awake runs.
    void SetHooksSuspended(bool s) { hooksSuspended_ = s; }
    bool hooksSuspended() const { return hooksSuspended_; }
    void WakeTree(SceneObject& root);

    // Frame loop entry points.
    void RunPendingStarts();
    void CallFixedUpdate();
    void CallUpdate();
    void CallLateUpdate();
    void ProcessDestroyed();

    // Observers are told of added and removed components and of hierarchy changes (see
    // SceneObserver.h); an observer removes itself before it goes.
    void AddObserver(SceneObserver* o) { observers_.push_back(o); }
    void RemoveObserver(SceneObserver* o);

    // Internal: objects and components report their life to the scene.
    void OnObjectCreated(SceneObject* o, std::unique_ptr<SceneObject> owned);
    void OnRootChanged(SceneObject* o);
    void OnComponentAdded(Component* c);
    void WakeComponent(Component* c);
    void DisableComponent(Component* c);
    void OnHierarchyChanged() {
        for (SceneObserver* o : observers_) o->OnHierarchyChanged();
    }

  private:
    void MarkDestroy(SceneObject* o);
    void DestroyNow(SceneObject* o);
    void NotifyRemoved(Component* c) {
        for (SceneObserver* o : observers_) o->OnComponentRemoved(*c);
    }
    template <class Fn>
    void ForEachRunnable(uint8_t emptyHook, Fn fn);

    EngineContext* context_;
    bool live_;
    bool hooksSuspended_ = false;
    std::vector<SceneObject*> roots_;
    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> owned_;
    std::vector<Component*> components_;  // every component of this scene, in the order added
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Component*> pendingStart_;
    std::vector<SceneObserver*> observers_;
};

template <class T>
T* Scene::Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
    const SceneObject& obj = original.sceneObject();
    const SceneObject* root = &obj;
    SceneObject* copy = Instantiate(*root, parent, worldPositionStays);
    if (!copy) return nullptr;
    // The copy's component sits at the same index among the same object's components.
    size_t index = 0;
    for (auto& c : obj.components()) {
        if (c.get() == &original) break;
        ++index;
    }
    if (index >= copy->components().size()) return nullptr;
    return dynamic_cast<T*>(copy->components()[index].get());
}

}  // namespace engine
