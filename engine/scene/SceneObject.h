#pragma once
// A node of the scene: name, tag, layer, active flag, a transform (a UI rectangle for UI
// elements), components and children (through the transform).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/UiRect.h"

namespace engine {

class Component;
class Scene;

class SceneObject final : public Object {
  public:
    SceneObject(Scene& scene, std::string name, bool uiRect);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    UiRect* uiRect() const { return transform_->asUiRect(); }
    Scene& scene() const { return *scene_; }
    // The object lives in the running scene (not in the template store).
    bool isLive() const;
    // Destroy() was called on this object or an ancestor.
    bool isDestroyed() const { return destroyPending_; }

    // A new component of type T in this object's context (whichever context is current).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        EngineContext::CurrentScope scope(context());
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* p = c.get();
        T::template NoteEmptyHooks<T>(*p);
        AddComponentPtr(std::move(c));
        return p;
    }
    Component* AddComponentPtr(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added to this object or taken off it: a component
    // found on it stays the one to find while this is the same.
    uint64_t componentsVersion() const { return componentsVersion_; }

    // The first component of type T (derived types included) on this object.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto* ch : transform_->children())
            if (T* t = ch->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_.get(); t; t = t->parent())
            if (T* c = t->sceneObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // Called by Transform when the parent changes, and when it moves among its siblings.
    void OnParentChanged(bool wasActiveInHierarchy);
    void OnSiblingOrderChanged();

  private:
    friend class Scene;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto* ch : transform_->children()) ch->sceneObject().CollectInChildren(out, includeInactive);
    }
    // Recomputes activeInHierarchy below this object and runs the enable/disable hooks.
    void RefreshActive();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsVersion_ = 0;
};

}  // namespace engine
