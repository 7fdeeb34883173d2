#pragma once
// A neutral object of the level layout: starts in the neutral colour at the size of its value and
// takes the colour of a ball that bumps into it.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/actors/ColoringObjectView.h"

class ColorlessView : public engine::Component {
    ENGINE_COMPONENT(ColorlessView)
  public:
    engine::Ref<ColoringObjectView> _body;
    int _value = 0;

    void Init(engine::Color defaultColor);
    void SetColor(engine::Color color);
    int value() const { return _value; }
};
