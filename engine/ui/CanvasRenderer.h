#pragma once
// The canvas pass: after the cameras (order 100) and before presenting, draws every active
// screen canvas over the screen target, in sorting order, each in hierarchy order. Skipped
// when there is no graphics device or the render system has screen drawing turned off.
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class CanvasRenderer {
  public:
    ~CanvasRenderer();

    void Render();

    // Every text label's size is multiplied by this (the player's text size; 1 as authored).
    float textScale = 1.0f;

    // Lays out every active canvas and lists its quads (no GL needed).
    void BuildDrawList(UiDrawList& out);
    // What the last pass drew.
    const UiDrawList& lastDrawList() const { return list_; }
    int lastDrawCalls() const { return drawCalls_; }

  private:
    void Draw();
    void EnsureGl();

    UiDrawList list_;
    std::vector<Canvas*> canvases_;  // reused from frame to frame
    std::vector<Canvas::Item> items_;
    int drawCalls_ = 0;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int locScreen_ = -1, locTex_ = -1, locMode_ = -1;
    int generation_ = -1;
    size_t vboCapacity_ = 0;
};

}  // namespace engine
