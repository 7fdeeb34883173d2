#pragma once
// Debug drawing factory: a fresh line object per segment, polylines grouped under one object,
// and coloured dots.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Tessel::Scripts::Presentations {

class Drawer {
  public:
    Drawer() = default;
    explicit Drawer(engine::Transform* parent) : _parent(parent) {}

    engine::SceneObject* DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color,
                                  float lineSize = 0.1f);
    // Points (x, y) are placed at (x, y, 0). Both return the group object of the segments.
    engine::SceneObject* DrawPath(const std::vector<engine::Vector2>& path, engine::Color color,
                                  float lineSize = 0.1f);
    engine::SceneObject* DrawLoopPath(const std::vector<engine::Vector2>& path, engine::Color color,
                                      float lineSize = 0.1f);
    // A sphere of diameter 1 at `pos` with its own material in `color`.
    engine::SceneObject* DrawDot(engine::Vector3 pos, engine::Color color);

  private:
    void DrawSegments(const std::vector<engine::Vector2>& path, engine::Color color, float lineSize,
                      engine::Transform& group);

    engine::Ref<engine::Transform> _parent;
};

}  // namespace Tessel::Scripts::Presentations
