/*
 * Derives a UI element's size and local position from its parent's rectangle and its own anchors.
 * rect asks parentRect, which climbs until it meets a kept rectangle or a parent that is no
 * UiRect. Positions written through the base class are converted back into anchoredPosition_.
 */
#include "engine/scene/UiRect.h"

namespace engine {

Rect UiRect::parentRect() const {
    Transform* p = parent();
    if (p)
        if (UiRect* pr = p->asUiRect()) return pr->rect();
    return {};
}

Rect UiRect::rect() const {
    if (!IsKept(kRect)) {
        Rect pr = parentRect();
        // Anchors 0 and 1 in a parent 800 wide with a sizeDelta of -20 give 780. With equal
        // anchors the parent term vanishes and sizeDelta is the size.
        Vector2 size{(anchorMax_.x - anchorMin_.x) * pr.width + sizeDelta_.x,
                     (anchorMax_.y - anchorMin_.y) * pr.height + sizeDelta_.y};
        rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
        KeepFollowingAncestors(kRect);
    }
    return rect_;
}

Vector2 UiRect::anchorReference() const {
    Rect pr = parentRect();
    Vector2 mn{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    Vector2 mx{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    return {mn.x + (mx.x - mn.x) * pivot_.x, mn.y + (mx.y - mn.y) * pivot_.y};
}

Vector3 UiRect::localPosition() const {
    Vector2 ref = anchorReference();
    return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition_.z};
}

// The inverse of localPosition: with the reference at 400, a p.x of 430 stores 30. Both Assign
// calls must run, hence moved comes last.
bool UiRect::AssignLocalPosition(Vector3 p) {
    Vector2 ref = anchorReference();
    bool moved = Assign(anchoredPosition_, {p.x - ref.x, p.y - ref.y});
    return Assign(localPosition_.z, p.z) || moved;
}

void UiRect::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    Matrix4x4 m = localToWorldMatrix();
    out[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    out[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
    out[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

bool UiRect::ContainsScreenPoint(Vector2 sp) const {
    Vector3 local = worldToLocalMatrix().MultiplyPoint3x4({sp.x, sp.y, 0});
    Rect r = rect();
    // Edges count as inside, so a point on a shared border lies in both rectangles.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
