// The camera's framing as a part: when it is due again, and what a level without its objects
// gets (nothing).
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/CameraFit.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/CameraView.h"

TEST(CameraFit, AFramingIsDueAfterEveryResizeAndALevelWithoutItsObjectsIsLeftAlone) {
    GameRun run;
    ASSERT_TRUE(run.Start(2, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false));
    for (int i = 0; i < 10 && !(run.presenter() && run.presenter()->isSetupLevel()); ++i)
        run.loop->RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(run.presenter() && run.presenter()->isSetupLevel());
    const LevelActors& actors = run.presenter()->actors();
    engine::Camera* main = run.vc->gameViews().camera()->main();

    CameraFit fit(run.vc);
    EXPECT_TRUE(fit.Stale()) << "never framed";
    // Nothing to frame: the camera stays as it is, and the framing stays due.
    const engine::Vector3 angles = main->transform().localEulerAngles();
    fit.Fit(LevelActors{}, nullptr, true);
    EXPECT_TRUE(fit.Stale());
    EXPECT_EQ(main->transform().localEulerAngles(), angles);

    fit.Fit(actors, actors.Label(run.game->rule()->player()->guid()), true);
    EXPECT_FALSE(fit.Stale());
    // A landscape screen: due again, and framed for it the user's ball is in view.
    run.ctx->screen.SetResolution(960, 540, false);
    EXPECT_TRUE(fit.Stale());
    fit.Fit(actors, actors.Label(run.game->rule()->player()->guid()), false);
    EXPECT_FALSE(fit.Stale());
    run.loop->RunSeconds(1.0f);  // the follow camera settles on its new offset
    const engine::Vector3 s = main->WorldToScreenPoint(actors.user->GetBodyTransform()->position());
    EXPECT_GT(s.z, 0);
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, 960);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, 540);
}
