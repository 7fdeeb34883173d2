#pragma once
// Where in a camera's image the things it draws lie: disjoint rectangles in viewport units
// (0..1, origin bottom left) that hold every renderer the camera sees. The paint camera lays
// down only these parts of the brush texture, so a capture costs what is painted, not the
// texture's size.
#include <vector>

#include "engine/core/Rect.h"
#include "engine/render/Camera.h"

class PaintRegions {
  public:
    // Recomputes the rectangles for what `camera` would draw now; `padding` widens each one
    // (viewport units) so that filtering at the edges is covered.
    void Collect(const engine::Camera& camera, float padding);
    void Reset() { _rects.clear(); }
    void SetWhole() { _rects.assign(1, engine::Rect(0, 0, 1, 1)); }
    // Adds the rectangles of `other`, merging where they overlap.
    void Include(const PaintRegions& other);
    const std::vector<engine::Rect>& rects() const { return _rects; }
    // The bounding rectangle of all of them (empty when there are none).
    engine::Rect bounds() const;
    float area() const;

  private:
    void Add(engine::Rect r);
    void Merge();

    std::vector<engine::Rect> _rects;
};
