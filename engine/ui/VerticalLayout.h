#pragma once
// Stacks the active child rectangles of its object from the top down, in sibling order, each
// keeping its own height, `spacing` apart, inside the padding. With controlChildWidth the
// children are stretched to the inner width; otherwise they keep their width and sit at the
// left, centre or right.
#include "engine/scene/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class VerticalLayout : public Component, public ILayoutElement {
    ENGINE_COMPONENT(VerticalLayout)
  public:
    enum class ChildAlignment { UpperLeft, UpperCenter, UpperRight };

    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool controlChildWidth = true;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;

    void ApplyLayout() override;
};

}  // namespace engine
