#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "kit/Views/Ui/FadeView.h"

using namespace engine;
using Tessel::Scripts::Views::Ui::FadeView;

namespace {

struct FadeViewTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    SceneObject* panel = ctx.scene().CreateObject("Panel", nullptr, true);
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    FadeView* view = nullptr;

    FadeViewTest() {
        auto* host = ctx.scene().CreateObject("Fader", nullptr, true);
        view = host->AddComponent<FadeView>();
        // Wire the private references the way the data loader does.
        auto* type = ComponentRegistry::Instance().TypeOf(*view);
        void* owner = type->toOwner(view);
        auto* root = type->FindField("_root");
        *static_cast<Ref<SceneObject>*>(root->address(owner)) = Ref<SceneObject>(panel);
        auto* cg = type->FindField("_canvasGroup");
        cg->type.setComponent(cg->address(owner), group);
        loop.RunFrames(1);  // a frame has a duration from now on
    }
    // Starts the fade and records the alpha after every frame until it ends.
    std::vector<float> Run(bool active, float duration) {
        std::vector<float> alphas;
        RoutineHandle h = view->StartRoutine(view->CoFade(active, duration));
        alphas.push_back(group->alpha);
        for (int i = 0; i < 200 && h.running(); ++i) {
            loop.RunFrames(1);
            alphas.push_back(group->alpha);
        }
        EXPECT_FALSE(h.running());
        return alphas;
    }
};

}  // namespace

TEST_F(FadeViewTest, FadeInShowsAtOnceAndRisesAtTwoPerSecondToExactlyOne) {
    panel->SetActive(false);
    group->alpha = 0;
    auto alphas = Run(true, 0.5f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NEAR(alphas[0], 2.0f / 60, 1e-5f);  // the first pass runs when the fade starts
    EXPECT_NEAR(alphas[10], 22.0f / 60, 1e-4f);
    for (size_t i = 1; i + 1 < alphas.size(); ++i) EXPECT_GT(alphas[i], alphas[i - 1]);
    EXPECT_EQ(alphas.back(), 1.0f);
    // 30 frames of 1/60 s reach 0.5 s; the exact end is set one frame after the loop's last pass.
    EXPECT_GE(alphas.size(), 31u);
    EXPECT_LE(alphas.size(), 33u);
}

TEST_F(FadeViewTest, FadeOutEndsAtZeroAndHidesThePanel) {
    group->alpha = 1;
    auto alphas = Run(false, 0.5f);
    EXPECT_EQ(alphas.back(), 0.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_NEAR(alphas[14], 1.0f - 30.0f / 60, 1e-4f);
}

TEST_F(FadeViewTest, FadeInOfAVisiblePanelStaysAtOneForTheWholeDuration) {
    group->alpha = 1;
    auto alphas = Run(true, 0.5f);
    for (float a : alphas) EXPECT_EQ(a, 1.0f);
    EXPECT_GE(alphas.size(), 31u);  // still ran for the duration
}

TEST_F(FadeViewTest, HalfVisiblePanelFadesAtHalfTheRate) {
    group->alpha = 0.5f;
    auto alphas = Run(true, 1.0f);
    EXPECT_NEAR(alphas[29], 0.5f + 30.0f / 60 * 0.5f, 1e-4f);
    EXPECT_EQ(alphas.back(), 1.0f);
    EXPECT_GE(alphas.size(), 61u);
}

TEST_F(FadeViewTest, NonPositiveDurationJumpsToTheEnd) {
    group->alpha = 0.3f;
    auto alphas = Run(false, 0);
    EXPECT_EQ(alphas.size(), 1u);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(panel->activeSelf());
}
