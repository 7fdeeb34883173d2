#pragma once
// A canvas over the default 540x960 screen with helpers to add rectangles, shared by the UI tests.
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "support/ScriptedPointer.h"

namespace uitest {

struct UiScene {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    engine::SceneObject* canvasObj = ctx.scene().CreateObject("Canvas", nullptr, true);
    engine::Canvas* canvas = canvasObj->AddComponent<engine::Canvas>();

    UiScene() { ctx.log.SetMuted(true); }

    // A child rectangle with its bottom-left corner at `min` (parent layout units) and `size`.
    engine::SceneObject* AddRect(const std::string& name, engine::Vector2 min, engine::Vector2 size,
                                 engine::SceneObject* parent = nullptr) {
        auto* o = ctx.scene().CreateObject(name, &(parent ? parent : canvasObj)->transform(), true);
        auto* r = o->uiRect();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetAnchoredPosition(min);
        r->SetSizeDelta(size);
        return o;
    }
    support::ScriptedPointer& pointer() { return support::ScriptedPointer::Of(engine::Ctx()); }
    int64_t nextFrame() const { return ctx.time.frameCount + 1; }
};

}  // namespace uitest
