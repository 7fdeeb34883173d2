#pragma once
// A visible UI element on a screen canvas: draws into its UI rectangle and, when it is a
// raycast target, receives pointer presses over that rectangle.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Camera;
class UiRect;

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    // The element's rectangle (null when the object has a plain transform).
    UiRect* uiRect() const;
    // Appends this element's quads; `alpha` is the product of the enclosing canvas groups.
    virtual void Populate(UiDrawList& list, float alpha);
    // Hit test for a screen point already inside the rectangle; true by default.
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;

    // Registers the fields every graphic shares; call it first in a graphic's DescribeFields.
    template <class T>
    static void DescribeGraphicFields(FieldList<T>& f) {
        f.Add("color", static_cast<Color T::*>(&T::color))
            .Add("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
    }

  protected:
    // Screen corners of the rectangle: bottom left, top left, top right, bottom right.
    bool WorldCorners(Vector2 out[4]) const;
};

}  // namespace engine
