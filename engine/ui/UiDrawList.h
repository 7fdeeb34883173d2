#pragma once
// The vertices of one canvas pass in screen pixels, batched by texture. Graphics append quads;
// the canvas renderer uploads and draws them in order (later quads on top).
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

class Texture;
class Font;

struct UiVertex {
    Vector2 position;  // screen pixels, origin at the bottom left
    Vector2 uv;
    Color color;
};

class UiDrawList {
  public:
    // How a batch samples its texture: not at all (plain colour), as colour, or as coverage
    // (single-channel glyph atlas: the texel's red channel is the alpha).
    enum class Sampling { None, Rgba, Coverage };
    // What a batch samples: a texture (Rgba), a font's glyph atlas (Coverage) or nothing. The
    // renderer resolves them to GL textures when it draws, so building a list needs no GL.
    struct Source {
        const Texture* texture = nullptr;
        Font* font = nullptr;
        Sampling sampling = Sampling::None;
        bool operator==(const Source&) const = default;
    };
    struct Batch {
        Source source;
        int firstVertex = 0;
        int vertexCount = 0;  // six per quad (two triangles)
    };

    // corners: bottom left, top left, top right, bottom right (as UiRect::GetWorldCorners).
    void AddQuad(const Vector2 corners[4], Color color) { AddQuad(corners, {0, 0}, {1, 1}, color, Source{}); }
    void AddQuad(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax, Color color, Source source) {
        if (color.a <= 0) return;  // invisible: nothing to draw
        if (batches_.empty() || !(batches_.back().source == source))
            batches_.push_back({source, int(vertices_.size()), 0});
        const Vector2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
        for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({corners[i], uv[i], color});
        batches_.back().vertexCount += 6;
    }
    void Clear() {
        vertices_.clear();
        batches_.clear();
    }
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 6; }

  private:
    std::vector<UiVertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
