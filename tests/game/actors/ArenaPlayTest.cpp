// A level built from the data files plays by itself: the layout, the ball and gate templates,
// the gate spawner and the computer players on the real frame loop and physics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerAiManipulator.h"
#include "game/actors/PlayerView.h"
#include "game/rules/GameRule.h"

using namespace engine;

namespace {

// Drives the actors the way the play loop does: spawner and computer players per frame; gate
// entries applied and collections cleared per physics step.
class Driver : public Component {
  public:
    // The driver does not own these. They are set after the component is created but must be in
    // place before the first frame, because Update uses them unchecked.
    GateSpawner* spawner = nullptr;
    PlayerAiManipulator* ai = nullptr;
    std::vector<PlayerView*> balls;
    int gateEntries = 0;
    int touches = 0;

    void Update() override {
        spawner->ManualUpdate(Ctx().time.deltaTime);
        ai->ManualUpdate(Ctx().time.deltaTime);
    }
    // All balls are read before any is reset: the first loop counts the entries and has the
    // spawner destroy the gates, and only then does ManualLateUpdate clear each ball's
    // collections. Without the clearing, the same entry would be counted again at the next step.
    void FixedUpdate() override {
        for (auto* b : balls) {
            for (auto& g : b->enteredGatesOnFrame()) {
                ++gateEntries;
                spawner->DestroyGate(g.get());
            }
            touches += static_cast<int>(b->collidedColorlessViewsOnFrame().size());
        }
        for (auto* b : balls) b->ManualLateUpdate();
    }
};

}  // namespace

TEST(ArenaPlayTest, ComputerPlayersFlingBallsThroughSpawnedGates) {
    EngineContext ctx{7};
    FrameLoop loop{ctx};
    ctx.log.SetMuted(true);
    Resources& res = ctx.resources();
    std::string why;
    // Each load is asserted before the result is dereferenced, and a failure prints the reason
    // left in why.
    LevelView* layoutTemplate = res.Load<LevelView>("LevelViews/Arena01", &why);
    ASSERT_NE(layoutTemplate, nullptr) << why;
    PlayerView* ballTemplate = res.Load<PlayerView>("Templates/PlayerBall", &why);
    ASSERT_NE(ballTemplate, nullptr) << why;
    GateView* gateTemplate = res.Load<GateView>("Templates/Gate", &why);
    ASSERT_NE(gateTemplate, nullptr) << why;

    SceneObject* levelRoot = ctx.scene().CreateObject("LevelRoot");
    SceneObject* playerRoot = ctx.scene().CreateObject("PlayerRoot");
    LevelView* level = ctx.scene().Instantiate(*layoutTemplate, &levelRoot->transform());
    level->Initialize();
    for (auto* c : level->sceneObject().GetComponentsInChildren<ColorlessView>()) c->Init(Color(1, 1, 1, 1));

    GameRule rule;
    GateSpawner spawner(gateTemplate, &level->transform(), level->GetGateSpawnPositions());
    // The computer players ask for the gate state through this callback, so they see the current
    // gates and not a copy from the start. It captures spawner by reference, so spawner must
    // outlive its use.
    PlayerAiManipulator ai(&rule, [&] { return spawner.GetCurrentInfo(); });
    auto* driver = ctx.scene().CreateObject("Driver")->AddComponent<Driver>();
    driver->spawner = &spawner;
    driver->ai = &ai;
    auto starts = level->GetPlayerSpawnPositions();
    std::vector<std::shared_ptr<PlayerData>> players;
    for (int i = 0; i < 5; ++i) {
        // Colour types run from 1 to 5, one per player, leaving out 0.
        players.push_back(std::make_shared<PlayerData>(static_cast<ColorModel::Type>(i + 1), 200));
        PlayerView* ball = ctx.scene().Instantiate(*ballTemplate, &playerRoot->transform());
        ball->Init(players.back()->guid(), players.back()->color());
        ball->SetSize(1);
        // starts is indexed without a check, so the layout must offer at least five spawn
        // positions.
        ball->transform().SetPosition(starts[i]);
        ai.GenerateAi(players.back(), ball);
        driver->balls.push_back(ball);
    }
    spawner.Start();
    ai.Start();

    loop.RunSeconds(60);
    std::printf("[ArenaPlay] 60 s, 5 computer players: %d gate entries, %d touches of neutral objects\n",
                driver->gateEntries, driver->touches);
    // Asks for at least one entry and no exact number, so tuning may change the count without
    // failing the test.
    EXPECT_GT(driver->gateEntries, 0);
    for (auto* b : driver->balls) {
        Vector3 p = b->transform().position();
        EXPECT_GT(p.y, 0);  // still on the arena floor, inside its walls
        EXPECT_LT(std::fabs(p.x), 15.5f);
        EXPECT_LT(std::fabs(p.z), 15.5f);
    }
    // Both are disposed of while the context and its scene still exist; ctx was declared first and
    // is therefore destroyed last.
    spawner.Dispose();
    ai.Dispose();
}
