#pragma once
// The transform of a UI element: a rectangle placed by anchors in its parent rectangle.
// The anchors are fractions of the parent's rectangle; the pivot is the point of this rectangle
// that sits at anchoredPosition from the anchor reference. On a screen-space canvas the world
// coordinates are screen pixels (origin at the bottom left).
#include "engine/core/Rect.h"
#include "engine/scene/Transform.h"

namespace engine {

class UiRect final : public Transform {
  public:
    explicit UiRect(SceneObject& owner) : Transform(owner, true) {}
    UiRect* asUiRect() override { return this; }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v) {
        if (Assign(anchorMin_, v)) Touch();
    }
    void SetAnchorMax(Vector2 v) {
        if (Assign(anchorMax_, v)) Touch();
    }
    void SetAnchors(Vector2 min, Vector2 max) {
        bool changed = Assign(anchorMin_, min);
        if (Assign(anchorMax_, max) || changed) Touch();
    }
    void SetPivot(Vector2 v) {
        if (Assign(pivot_, v)) Touch();
    }
    void SetAnchoredPosition(Vector2 v) {
        if (Assign(anchoredPosition_, v)) Touch();
    }
    void SetSizeDelta(Vector2 v) {
        if (Assign(sizeDelta_, v)) Touch();
    }

    // The rectangle in this element's own local space (the pivot is the origin).
    Rect rect() const;
    // The rectangle of the parent UI element, or an empty one at the origin.
    Rect parentRect() const;

    Vector3 localPosition() const override;

    // The four world-space corners: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    // Whether a screen point (pixels, bottom-left origin) falls inside the rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;

  protected:
    bool AssignLocalPosition(Vector3 p) override;

  private:
    static constexpr uint8_t kRect = kDerivedValue;
    Vector2 anchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    mutable Rect rect_;  // kept while kRect is
};

}  // namespace engine
