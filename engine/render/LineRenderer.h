#pragma once
// A polyline drawn as a ribbon that turns to face the camera. Colours run from startColor to
// endColor and widths from startWidth to endWidth along the line's length; they reach the
// vertex colours of the material's shader ("Unlit/Color" shows them). With loop the last point
// joins the first. Points are world positions, or local ones with useWorldSpace false.
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
  public:
    LineRenderer();
    void SetPositionCount(int n);
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPosition(int i, Vector3 p);
    Vector3 GetPosition(int i) const;
    void SetPositions(const std::vector<Vector3>& ps) { positions_ = ps; }
    const std::vector<Vector3>& positions() const { return positions_; }

    Color startColor = Color::white(), endColor = Color::white();
    float startWidth = 1, endWidth = 1;
    bool loop = false;
    bool useWorldSpace = true;

    void PrepareDraw(const RenderView& view) override;
    void Draw(const RenderView& view, size_t slot, Material& mat) override;
    Vector3 sortPosition() const override;
    // The ribbon built by the last PrepareDraw (world space).
    const Mesh& mesh() const { return *mesh_; }

  private:
    std::vector<Vector3> positions_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
