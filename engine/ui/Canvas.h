#pragma once
// A screen-space canvas: the root of a UI tree drawn over the arena. Its own UI rectangle spans
// the screen in layout units (screen pixels / scaleFactor); the world coordinates of every
// element below it are screen pixels with the origin at the bottom left.
//
// With a reference resolution set, the scale factor follows the screen: the geometric blend of
// width / reference width and height / reference height, weighted by matchWidthOrHeight
// (0 = width only, 1 = height only). Canvases draw in sortingOrder (higher on top; equal ones in
// scene order); within a canvas, in hierarchy order (later siblings on top).
#include <vector>

#include "engine/core/Screen.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Camera;
class Graphic;
class Scene;

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
  public:
    float scaleFactor = 1;
    int sortingOrder = 0;
    Vector2 referenceResolution{0, 0};  // 0: keep scaleFactor as set
    float matchWidthOrHeight = 0;
    // Optional: the camera that hit tests of collider-shaped targets convert screen points with.
    Ref<Camera> worldCamera;

    Camera* eventCamera() const { return worldCamera.get(); }

    void Awake() override;

    // Sizes the root rectangle to the screen, then runs the layout elements below it.
    void Prepare(const Screen& screen);

    struct Item {
        Graphic* graphic;
        float alpha;          // product of the enclosing canvas groups' alphas
        bool blocksRaycasts;  // no enclosing group turned raycasts off
    };
    // The enabled graphics of the active subtree in drawing order (bottom first).
    void Collect(std::vector<Item>& out) const;

    // The enabled root canvases (no canvas above them) of active objects, bottom first, found by
    // walking the whole scene. The event system keeps the same list without a walk
    // (UiComponentLists); this walk says what that list must be.
    static std::vector<Canvas*> ActiveCanvases(const Scene& scene);

  private:
    void CollectFrom(const SceneObject& obj, float alpha, bool blocks, std::vector<Item>& out) const;
    bool warnedNoRect_ = false;
};

}  // namespace engine
