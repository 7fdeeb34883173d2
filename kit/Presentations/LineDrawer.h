#pragma once
// Debug geometry: one line renderer object ("LineObj") that draws a segment or a circle.
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Tessel::Scripts::Presentations {

class LineDrawer {
  public:
    explicit LineDrawer(float lineSize = 0.05f, engine::Transform* parent = nullptr);

    engine::SceneObject* DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color);
    // 36 points 10 degrees apart in the horizontal plane through `center`, starting towards +z.
    engine::SceneObject* DrawCircle(engine::Vector3 center, float radius, engine::Color color);
    void Destroy();

    engine::Ref<engine::LineRenderer> lineRenderer;
    float lineSize = 0.05f;

  private:
    // Makes a new line object (without parent) when the old one is gone.
    void Init(float size = 0.2f);
    void Create(engine::Transform* parent);
    bool HasLine() const;
};

}  // namespace Tessel::Scripts::Presentations
