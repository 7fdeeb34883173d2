// Nothing a level makes outlives it: played round a level list again and again, each level
// starts with the same number of scene objects, bodies, renderers, routines, tweens, material
// copies and GL objects as it did on the pass before. The screen is not drawn, as in a headless
// run; the level's own objects are the same either way.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GameFixture.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/loop/Scheduler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Gl.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/LevelView.h"
#include "game/presentation/Presenter.h"

namespace {

using Census = std::map<std::string, long>;

// Live GL objects of one kind: the names in use among the first few thousand (the driver hands
// out the lowest free names, so a kind that leaks climbs through them).
long CountGl(GLboolean (*is)(GLuint)) {
    long n = 0;
    for (GLuint name = 1; name <= 4096; ++name) n += is(name) ? 1 : 0;
    return n;
}

Census Take(engine::EngineContext& ctx) {
    const auto& g = ctx.graphics();
    return {
        {"scene objects", static_cast<long>(ctx.scene().objectCount())},
        {"engine objects", static_cast<long>(ctx.objects().count())},
        {"physics bodies", ctx.physics().bodyCount()},
        {"renderers", static_cast<long>(g.renderers.size())},
        {"cameras", static_cast<long>(g.cameras.size())},
        {"material copies", g.materialsCreated - g.materialsReleased},
        {"temporary render textures", static_cast<long>(g.temporaryFree.size()) + g.temporaryInUse},
        {"routines", static_cast<long>(ctx.scheduler().routineCount())},
        {"waits", static_cast<long>(ctx.scheduler().waitCount())},
        {"tweens", static_cast<long>(ctx.tweens().activeCount())},
        {"animators", static_cast<long>(ctx.animators().animatorCount())},
        {"GL textures", CountGl(glIsTexture)},
        {"GL buffers", CountGl(glIsBuffer)},
        {"GL framebuffers", CountGl(glIsFramebuffer)},
        {"GL renderbuffers", CountGl(glIsRenderbuffer)},
        {"GL vertex arrays", CountGl(glIsVertexArray)},
        {"GL programs", CountGl(glIsProgram)},
    };
}

}  // namespace

TEST(LevelTeardown, EachPassRoundTheLevelListStartsItsLevelsAsThePassBefore) {
    // Short levels of different layouts and player counts, so that each level makes and tears
    // down a different set of balls, brushes, labels, gates and floors.
    const std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> levels = {
        Level("Arena01", 2, false, 3), Level("Arena03", 6, true, 3), Level("Arena05", 5, false, 3)};
    const int passes = 5;
    GameRun run;
    ASSERT_TRUE(run.Start(11, levels));
    run.SetScreenDraws(GameRun::ScreenDraws::Never);  // as a headless run draws

    // Taken two frames after a level is set up: its balls, labels and brushes are made, and
    // what the level before it made has gone at the end of the setup frame.
    std::vector<Census> starts;
    const LevelView* level = nullptr;
    int framesIntoLevel = -1;
    const double end = run.ctx->time.time + 120;
    while (starts.size() < levels.size() * passes && run.ctx->time.time < end) {
        run.loop->RunFrame(1.0f / 60.0f);
        if (run.presenter()->level() && run.presenter()->level() != level) {
            level = run.presenter()->level();
            framesIntoLevel = 0;
        } else if (framesIntoLevel >= 0 && ++framesIntoLevel == 2) {
            starts.push_back(Take(*run.ctx));
        }
    }
    ASSERT_EQ(starts.size(), levels.size() * passes) << "the levels did not all start";

    // The first passes fill what is made once (templates, fonts, shaders) and the pools that
    // grow to the most ever shown at once (gate pop-ups, the third pass here); after that, a
    // level starts exactly as it did one pass earlier.
    const size_t settled = 3 * levels.size();
    for (size_t i = settled; i < starts.size(); ++i)
        for (const auto& [what, count] : starts[i])
            EXPECT_EQ(count, starts[i - levels.size()].at(what))
                << what << " at the start of level " << i + 1 << " against level " << i + 1 - levels.size();
    // The census sees the level: a level with more players has more of them.
    EXPECT_GT(starts[1].at("physics bodies"), starts[0].at("physics bodies"));
    EXPECT_GT(starts[0].at("GL textures"), 0);
}
