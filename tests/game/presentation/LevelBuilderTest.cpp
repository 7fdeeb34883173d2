// The level builder on the real scene and data: what a build puts where, and that a teardown
// takes all of it out again.
#include <gtest/gtest.h>

#include <set>

#include "GameFixture.h"
#include "engine/scene/Scene.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/painting/BrushManipulator.h"
#include "game/presentation/LevelBuilder.h"
#include "game/presentation/LevelStats.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/CameraView.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"

// Builds a level by hand inside a running game, checks what was placed, then tears it down and
// compares the scene's object count with the one before. The running game supplies the scene,
// views and rule, and its own level is disposed of first so that the count starts without it.
// Balls, statistics, labels and plates are matched through the players' guids. No frame runs after
// the disposal, so the test itself has to process destroyed objects before each count.
TEST(LevelBuilder, ABuildPlacesEveryPlayersBallAndLabelAndATeardownLeavesTheSceneAsItWas) {
    GameRun run;
    ASSERT_TRUE(run.Start(8, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false));
    // Stops at the first frame with a level set up, or after 10 frames; the assertion below tells
    // the two endings apart.
    for (int i = 0; i < 10 && !(run.presenter() && run.presenter()->isSetupLevel()); ++i)
        run.loop->RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(run.presenter() && run.presenter()->isSetupLevel());
    // The game's own level goes; this test builds one of its own in its place, without frames.
    run.presenter()->DisposeLevel();
    auto& scene = run.ctx->scene();
    // Without this, objects of the disposed level could still be in the starting count, and the
    // final comparison would be against too high a number.
    scene.ProcessDestroyed();
    const size_t objectsBefore = scene.objectCount();

    auto& views = run.vc->gameViews();
    BrushManipulator brushes(views.fxRoot(), run.vc->templates().brushView());
    PlayerInfoPositioner positioner(views.camera()->main());
    LevelBuilder builder(run.vc, &brushes, &positioner);
    LevelModel model("Arena02", 4, false, 30);
    LevelView* layout = LevelBuilder::LoadTemplate(model);
    ASSERT_NE(layout, nullptr);
    GameRule& rule = *run.game->rule();
    // The rule gets the model before the build, which reads the players from it; their guids are
    // compared with the balls' below.
    rule.SetupLevel(&model);
    LevelStats stats;
    LevelActors actors;
    builder.Build(*layout, model, rule, stats, /*userAutoplay=*/false, actors);

    ASSERT_TRUE(actors.level && actors.user && actors.gateSpawner && actors.ai && actors.camera);
    // Four players are the user and three opponents, which also bounds the loop over the enemies.
    ASSERT_EQ(actors.all.size(), 4u);
    ASSERT_EQ(actors.enemies.size(), 3u);
    EXPECT_EQ(actors.all.front().get(), actors.user.get());
    EXPECT_EQ(actors.user->playerGuid(), rule.player()->guid());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(actors.enemies[i]->playerGuid(), rule.enemies()[i]->guid());
    // The user starts on his own marker, the opponents on different ones of the first four.
    const std::vector<engine::Vector3> spawns = actors.level->GetPlayerSpawnPositions();
    // Insertion fails for an index already present: markers 2, 0, 3 pass, while 2, 0, 2 fails at
    // the third ball.
    std::set<int> taken;
    for (const auto& p : stats.players()) {
        const PlayerView* ball = nullptr;
        for (auto& b : actors.all)
            if (b->playerGuid() == p.guid) ball = b.get();
        ASSERT_NE(ball, nullptr) << p.name;
        const engine::Vector3 at = ball->transform().position();
        if (p.isUser) {
            // The user has no index into the numbered markers, so he is done before the list is
            // indexed.
            EXPECT_EQ(p.spawn, -1);
            EXPECT_EQ(at, actors.level->GetUserPlayerSpawnPosition());
            continue;
        }
        // This has to stop the test, since -1 cast to size_t below would become a huge index.
        ASSERT_GE(p.spawn, 0) << p.name;
        ASSERT_LT(p.spawn, 4) << p.name;
        EXPECT_TRUE(taken.insert(p.spawn).second) << "two balls on marker " << p.spawn;
        EXPECT_EQ(at, spawns[static_cast<size_t>(p.spawn)]) << p.name;
    }
    // A label and a ranking plate per player.
    for (const auto& p : rule.allPlayers()) {
        EXPECT_NE(actors.Label(p->guid()), nullptr) << p->name();
        EXPECT_NE(run.vc->uiViews().ranking()->FindPlate(p->guid()), nullptr) << p->name();
    }

    // Brushes are handed out first so that the teardown has to clear up after them as well.
    builder.GiveBrushes(actors, rule);
    builder.Teardown(actors);
    EXPECT_FALSE(actors.level);
    EXPECT_FALSE(actors.user);
    EXPECT_TRUE(actors.all.empty());
    EXPECT_TRUE(actors.enemies.empty());
    EXPECT_TRUE(actors.labels.empty());
    // The spawner is still reachable after the teardown, unlike the level and the user's ball, and
    // only has to be inactive.
    EXPECT_FALSE(actors.gateSpawner->active());
    scene.ProcessDestroyed();
    EXPECT_EQ(scene.objectCount(), objectsBefore);
}
