/*
 * Supplies the defaults for graphics: drawing nothing and accepting each point inside the
 * rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"

namespace engine {

UiRect* Graphic::uiRect() const {
    return sceneObject().uiRect();
}

void Graphic::Populate(UiDrawList&, float) {}

bool Graphic::Raycast(Vector2, Camera*) const {
    return true;
}

// Returns false and leaves out unwritten when there is no UI rectangle, so callers must check
// before using the corners.
bool Graphic::WorldCorners(Vector2 out[4]) const {
    UiRect* r = uiRect();
    if (!r) return false;
    Vector3 c[4];
    r->GetWorldCorners(c);
    for (int i = 0; i < 4; ++i) out[i] = {c[i].x, c[i].y};
    return true;
}

}  // namespace engine
