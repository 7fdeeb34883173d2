#pragma once
// Owns the brushes of a level and keeps each one hovering over its target.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/painting/BrushView.h"

class BrushManipulator {
  public:
    BrushManipulator(engine::Transform* parent, BrushView* brushTemplate);

    // A new brush over `target` in `color`; every brush of `target` is then resized to `size`.
    BrushView* GenerateBrush(engine::Transform* target, engine::Color color, int size);
    void SetSize(engine::Transform* target, float size);
    void ManualUpdate();
    void Dispose();

    const std::vector<engine::Ref<BrushView>>& brushViews() const { return _brushViews; }
    const std::vector<engine::Ref<engine::Transform>>& targets() const { return _targets; }
    float y() const { return _y; }

  private:
    void Focus(size_t i);

    std::vector<engine::Ref<engine::Transform>> _targets;  // entry i is followed by brush i
    std::vector<engine::Ref<BrushView>> _brushViews;
    engine::Ref<engine::Transform> _parent;
    engine::Ref<BrushView> _template;
    float _y = 1;  // the height at which every brush hovers
};
