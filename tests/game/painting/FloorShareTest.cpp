// The paint texture covers the level's floor and nothing else: a floor painted all over by one
// player reads (nearly) 100 %, paint beyond the floor reads nothing. Real layouts, the real
// brush camera rendering a mark on the paint layer, real read-back.
#include <gtest/gtest.h>

#include "../presentation/GameFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "game/actors/LevelView.h"
#include "game/painting/PaintCamera.h"
#include "game/painting/PaintableGround.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"

using namespace engine;

namespace {

constexpr int kPaintLayer = 8;

// A flat mark on the paint layer covering `area` of the x-z plane, in `color`.
SceneObject* Mark(Scene& scene, const Rect& area, Color color) {
    SceneObject* o = scene.CreateObject("Mark");
    o->SetLayer(kPaintLayer);
    const Vector2 c = area.center();
    o->transform().SetPosition({c.x, 0.05f, c.y});
    o->transform().SetLocalScale({area.width / 10.0f, 1, area.height / 10.0f});  // the plane is 10 x 10
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive("plane");
    auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    m->SetColor("_Color", color);
    r->SetSharedMaterial(m);
    return o;
}

// Draws the marks into the brush texture, lays them over the paint, and returns the user's share.
int UserShareAfterPainting(GameRun& run) {
    run.loop->RunFrame(1.0f / 60.0f);  // the brush camera renders the mark
    run.vc->gameViews().paintCamera()->Capture();
    for (const auto& row : run.presenter()->CalcRanking())
        if (row.isUser) return row.value;
    return -1;
}

}  // namespace

TEST(FloorShare, AFloorPaintedAllOverReadsAtLeast95PercentOnEveryLayout) {
    for (const char* layout : {"Arena01", "Arena02", "Arena03", "Arena04", "Arena05"}) {
        SCOPED_TRACE(layout);
        GameRun run;
        ASSERT_TRUE(run.Start(3, {Level(layout, 1, false, 60)}, /*autoplay=*/false));
        for (int i = 0; i < 5 && !(run.presenter() && run.presenter()->isSetupLevel()); ++i)
            run.loop->RunFrame(1.0f / 60.0f);
        ASSERT_TRUE(run.presenter()->isSetupLevel());
        auto* ground = run.presenter()->level()->sceneObject().GetComponentInChildren<PaintableGround>();
        ASSERT_TRUE(ground);
        const Rect floor = ground->worldArea();
        const Rect area = run.vc->gameViews().paintCamera()->paintArea();
        EXPECT_NEAR(area.x, floor.x, 1e-3f);
        EXPECT_NEAR(area.y, floor.y, 1e-3f);
        EXPECT_NEAR(area.width, floor.width, 1e-3f);
        EXPECT_NEAR(area.height, floor.height, 1e-3f);

        // The user's brush is switched off so that only the test's marks paint.
        for (auto* brush : run.ctx->scene().FindComponents<MeshRenderer>())
            if (brush->sceneObject().layer() == kPaintLayer) brush->sceneObject().SetActive(false);
        run.vc->gameViews().paintCamera()->Clear();
        const Color user = run.game->rule()->player()->color();

        // Paint on the walls all round the floor, and none on the floor itself: nothing counts.
        const float t = 4;
        SceneObject* ring[] = {
            Mark(run.ctx->scene(), Rect(floor.x - t, floor.yMax() + 0.2f, floor.width + 2 * t, t), user),
            Mark(run.ctx->scene(), Rect(floor.x - t, floor.y - t - 0.2f, floor.width + 2 * t, t), user),
            Mark(run.ctx->scene(), Rect(floor.x - t - 0.2f, floor.y, t, floor.height), user),
            Mark(run.ctx->scene(), Rect(floor.xMax() + 0.2f, floor.y, t, floor.height), user)};
        EXPECT_EQ(UserShareAfterPainting(run), 0) << "paint beyond the floor counts";
        for (SceneObject* o : ring) o->SetActive(false);

        Mark(run.ctx->scene(), floor, user);
        EXPECT_GE(UserShareAfterPainting(run), 95);
    }
}
