/*
 * Runs an FpsView in a real frame loop with fixed frame steps and reads the text it writes to its
 * label. The fixture puts both on one object and links them, so a test only chooses frame lengths
 * and checks the figures.
 */
#include <gtest/gtest.h>

#include "diagnostics/FpsView.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel.h"

using Marlow::FpsView;

namespace {

struct FpsViewFixture : ::testing::Test {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    engine::TextLabel* label = nullptr;
    FpsView* view = nullptr;
    FpsViewFixture() {
        auto* o = ctx.scene().CreateObject("Fps", nullptr, true);
        label = o->AddComponent<engine::TextLabel>();
        view = o->AddComponent<FpsView>();
        view->text.Set(label);
    }
};

}  // namespace

TEST_F(FpsViewFixture, SteadyFramesConvergeToTheFrameRate) {
    EXPECT_EQ(view->spikePower, 8.0f);
    EXPECT_EQ(view->interpolation, 0.05f);
    loop.RunFrames(600, 1.0f / 60);
    EXPECT_EQ(label->text, "AVG: 60.0\nSPK: 60.0");
}

TEST_F(FpsViewFixture, LongFramesPullTheSpikeFigureDown) {
    loop.RunFrames(600, 1.0f / 60);
    // One frame at 10 fps: the spike figure must drop below 40 while the average stays above 48.
    loop.RunFrames(1, 0.1f);
    loop.RunFrames(5, 1.0f / 60);
    float avg = 0, spk = 0;
    ASSERT_EQ(std::sscanf(label->text.c_str(), "AVG: %f\nSPK: %f", &avg, &spk), 2) << label->text;
    EXPECT_GT(avg, 48.0f);
    EXPECT_LT(spk, 40.0f);
}

TEST_F(FpsViewFixture, HiddenLabelKeepsItsTextButTheMeansGoOn) {
    view->Hide();
    EXPECT_FALSE(label->enabled());
    label->text = "hidden";
    loop.RunFrames(600, 1.0f / 30);
    EXPECT_EQ(label->text, "hidden");
    view->Show();
    // A single visible frame shows 30.0 only because the means kept converging while hidden.
    loop.RunFrames(1, 1.0f / 30);
    EXPECT_EQ(label->text, "AVG: 30.0\nSPK: 30.0");
}
