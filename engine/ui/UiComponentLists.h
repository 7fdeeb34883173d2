#pragma once
// The running scene's root canvases and custom raycasters as the event system and the canvas
// pass need them each frame, kept by watching the scene instead of walking all of it: every
// canvas and raycaster of the scene is known from the moment it is added, and the lists of the
// active ones are rebuilt from those few only after the hierarchy changed. A frame's cost thus
// follows the number of canvases and raycasters, not the size of the scene.
//
// The lists equal the walks they replace, order included: ActiveCanvases equals
// Canvas::ActiveCanvases(scene), raycasters() equals scene.FindComponents<UiRaycaster>().
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/SceneObserver.h"

namespace engine {

class Canvas;
class Component;
class Scene;
class UiRaycaster;

class UiComponentLists final : public SceneObserver {
  public:
    // Starts with the components the scene already has.
    explicit UiComponentLists(Scene& scene);
    ~UiComponentLists() override;
    UiComponentLists(const UiComponentLists&) = delete;
    UiComponentLists& operator=(const UiComponentLists&) = delete;

    // The enabled root canvases of active objects, by sortingOrder (bottom first), equal ones in
    // hierarchy order. Filled into `out` (its storage is reused): the sorting order may change
    // at any time, so it is sorted on every call.
    void ActiveCanvases(std::vector<Canvas*>& out);
    // The raycasters of active objects, enabled or not, in hierarchy order. Valid until the
    // scene next changes.
    const std::vector<UiRaycaster*>& raycasters();

    // How often the lists were rebuilt (what a scene change costs).
    uint64_t rebuildCount() const { return rebuilds_; }

    void OnComponentAdded(Component& c) override;
    void OnComponentRemoved(Component& c) override;
    void OnHierarchyChanged() override { dirty_ = true; }

  private:
    void RefreshIfDirty();
    template <class T>
    void SortByHierarchy(std::vector<T*>& list);

    Scene& scene_;
    std::vector<Canvas*> allCanvases_;  // every canvas of the scene, in any state, in no order
    std::vector<UiRaycaster*> allRaycasters_;
    std::vector<Canvas*> rootCanvases_;  // the active root canvases in hierarchy order
    std::vector<UiRaycaster*> activeRaycasters_;
    bool dirty_ = true;
    uint64_t rebuilds_ = 0;
    // Scratch for the hierarchy sort, kept so that a rebuild allocates nothing once warm.
    std::vector<int64_t> keys_;
    std::vector<size_t> keyStart_;
    std::vector<size_t> order_;
    std::vector<Component*> sorted_;
};

}  // namespace engine
