/*
 * Checks that a UV scroller adds speed times game time to its material's main texture offset, and
 * how it reacts to being disabled. The fixture keeps the same material the scroller writes to, so
 * tests run frames and read the offset back from it.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "kit/Views/UvScroller.h"

using namespace engine;
using Tessel::Scripts::Views::UvScroller;

namespace {

struct UvScrollerTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    UvScroller* scroller = nullptr;

    UvScrollerTest() {
        // A non-zero start lets the tests tell adding to the offset from overwriting it.
        material->SetMainTextureOffset(Vector2(0.25f, 0.5f));
        scroller = ctx.scene().CreateObject("Water")->AddComponent<UvScroller>();
        scroller->_material = material;
        scroller->_speedX = 0.5f;
        scroller->_speedY = 0;
    }
};

}  // namespace

TEST_F(UvScrollerTest, ScrollsFromTheStartingOffsetByGameTime) {
    loop.RunSeconds(2.0f);
    Vector2 o = material->mainTextureOffset();
    // 0.25 + 0.5 * 2 s = 1.25, so the offset is not wrapped at 1.
    EXPECT_NEAR(o.x, 1.25f, 1e-3f);
    EXPECT_NEAR(o.y, 0.5f, 1e-6f);
}

TEST_F(UvScrollerTest, StandsStillAtTimeScaleZero) {
    loop.RunFrames(1);
    Vector2 before = material->mainTextureOffset();
    ctx.time.timeScale = 0;
    loop.RunFrames(30);
    EXPECT_EQ(material->mainTextureOffset(), before);
}

TEST_F(UvScrollerTest, DisablingZeroesTheMaterialAndEnablingResumes) {
    loop.RunFrames(60);
    Vector2 kept = scroller->offset();
    scroller->SetEnabled(false);
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0, 0));
    loop.RunFrames(10);
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0, 0));
    scroller->SetEnabled(true);
    loop.RunFrames(1);
    // The scroller's own offset outlives the zeroed material, and the disabled frames add nothing,
    // so one enabled frame adds just 0.5 / 60.
    EXPECT_NEAR(material->mainTextureOffset().x, kept.x + 0.5f / 60, 1e-4f);
}
