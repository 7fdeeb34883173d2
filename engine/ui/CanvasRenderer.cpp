#include "engine/ui/CanvasRenderer.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

CanvasRenderer& CanvasRenderer::Get() {
    auto* s = Ctx().GetSystem<CanvasRenderer>();
    return s ? *s : Ctx().AddSystem<CanvasRenderer>();
}

CanvasRenderer::~CanvasRenderer() = default;

void CanvasRenderer::BuildDrawList(UiDrawList& out) {
    out.Clear();
    EngineContext& ctx = Ctx();
    std::vector<Canvas::Item> items;
    for (Canvas* c : Canvas::ActiveCanvases(ctx.scene())) {
        c->Prepare(ctx.screen);
        items.clear();
        c->Collect(items);
        for (auto& it : items) it.graphic->Populate(out, it.alpha);
    }
}

void CanvasRenderer::Render() {
    BuildDrawList(list_);
    drawCalls_ = 0;
    Draw();
}

void CanvasRenderer::Draw() {}
void CanvasRenderer::EnsureGl() {}

}  // namespace engine
