#pragma once
// Where in a camera's image the things it draws lie: disjoint rectangles in viewport units
// (0..1, origin bottom left) that hold every renderer the camera sees. The paint camera lays
// down only these parts of the brush texture, so a capture costs what is painted, not the
// texture's size. Each rectangle also keeps what is drawn in it (its draws, in drawing
// order), so that a rectangle whose draws are exactly those of the last frame is known.
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/render/Camera.h"

namespace engine {
class Renderer;
class MeshRenderer;
class Mesh;
class Material;
class Shader;
}  // namespace engine

class PaintRegions {
  public:
    // What one renderer's draw depends on. `fixed` when that is all of it: a mesh drawn with
    // at most two materials whose shaders read no texture, time or light, so that the same
    // values give the same texels. Other draws (particles, lines) change by themselves.
    struct Draw {
        const engine::Renderer* renderer = nullptr;
        const engine::Mesh* mesh = nullptr;
        uint64_t meshStamp = 0;
        engine::Matrix4x4 model;
        int sortingOrder = 0;
        int materialCount = 0;
        const engine::Material* materials[2] = {};
        uint64_t materialStamps[2] = {};
        bool fixed = false;
        bool SameAs(const Draw& o) const;
    };

    // Recomputes the rectangles for what `camera` would draw now; `padding` widens each one
    // (viewport units) so that filtering at the edges is covered.
    void Collect(const engine::Camera& camera, float padding);
    void Reset() {
        _rects.clear();
        _rectNode.clear();
        _parent.clear();
        _drawStart.assign(1, 0);  // no draws (their storage is kept)
        _drawsKnown = true;
    }
    // One rectangle over everything, its draws unknown.
    void SetWhole() {
        Reset();
        AddRect(engine::Rect(0, 0, 1, 1));
        _drawsKnown = false;
    }
    // Adds the rectangles of `other`, merging where they overlap (what is drawn in them is
    // then no longer known).
    void Include(const PaintRegions& other);
    // Adds one rectangle, merging where it overlaps (what is drawn is then no longer known).
    void Add(engine::Rect r);
    const std::vector<engine::Rect>& rects() const { return _rects; }
    // True when rectangle i is the same as `other`'s rectangle j and holds the same draws in
    // the same order, all of them fixed: its texels are drawn exactly as they were.
    bool SameFixed(size_t i, const PaintRegions& other, size_t j) const;
    // The bounding rectangle of all of them (empty when there are none).
    engine::Rect bounds() const;
    float area() const;

  private:
    // Adds a rectangle, merging; returns the addition's node, whose root names its rectangle.
    size_t AddRect(engine::Rect r);
    size_t Root(size_t node);

    std::vector<engine::Rect> _rects;
    std::vector<size_t> _rectNode;  // parallel to _rects: the node of the addition that made it
    std::vector<size_t> _parent;    // of each addition's node: the addition merged over it
    // The draws of rectangle i are _draws[_drawStart[i]] up to _drawStart[i + 1], in the
    // renderer list's order; known only for rectangles made by Collect.
    std::vector<Draw> _draws;
    std::vector<size_t> _drawStart{0};
    bool _drawsKnown = true;
    // Collect's working lists, kept for their storage.
    std::vector<Draw> _found;
    std::vector<size_t> _foundIn, _rectOfRoot, _fill;

    // What Collect found for each renderer it walked, in the order walked, with what it was
    // worked out from: a renderer's kind goes with its dynamic type, and a mesh's rectangle
    // with its model matrix and mesh bounds (bit for bit) under the same view and padding.
    // A renderer whose inputs match takes the kept result, which is exactly what working it
    // out again would give; any other is worked out afresh.
    enum class Kind : uint8_t { Mesh, Line, Particles, Unknown };
    struct Known {
        const engine::Renderer* renderer = nullptr;
        const std::type_info* type = nullptr;
        Kind kind = Kind::Unknown;
        bool measured = false;  // a mesh's rectangle was worked out from the values below
        bool inView = false;    // its box was not empty and reached into the view
        engine::Rect rect;      // then: its rectangle
        engine::Matrix4x4 model;
        engine::Vector3 boundsMin, boundsMax;
    };
    const Known* FindKnown(const engine::Renderer* r);
    std::vector<Known> _known, _knownNext;  // the first _knownCount of _known are current
    size_t _knownCount = 0, _knownCursor = 0;
    engine::Camera::ViewportMapping _knownView{};
    float _knownPadding = 0;
    // Whether a shader reads only its values, by the shader's build stamp: asked for every
    // mesh every frame, it changes only when the shader is built.
    std::vector<std::pair<uint64_t, bool>> _shaderAnswers;
    bool ReadsOnlyItsValues(const engine::Shader& s);
    void DescribeMeshDraw(const engine::MeshRenderer& mr, const engine::Matrix4x4& model, Draw& d);
};
