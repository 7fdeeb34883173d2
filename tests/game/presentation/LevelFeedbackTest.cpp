// The play's answers on screen, on the real scene: a burst in the player's colour where his ball
// takes a gate, the 3-2-1 of the last seconds, "+n %" when the user's share grew, his plate's
// pulse when his rank changes, and the shake and stop of a hard hit, off when calm.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/CameraView.h"
#include "game/views/CountdownView.h"
#include "game/views/GatePopupView.h"
#include "game/views/NamePlateView.h"
#include "game/views/RankingViews.h"
#include "kit/Views/FxView.h"

using namespace engine;

TEST(LevelFeedbackTest, AGateBurstsInThePlayersColourAndTheLastSecondsCountDown) {
    GameRun run;
    ASSERT_TRUE(run.Start(6, {Level("Arena01", 1, false, 14)}, /*autoplay=*/false));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    LevelFeedback& feedback = run.presenter()->feedback();
    GateSpawner* spawner = run.presenter()->gateSpawner();
    GateView* gate = nullptr;
    ASSERT_TRUE(run.RunUntil(9, [&] {
        for (auto& info : spawner->infoList())
            if (info && info->alive && info->gate) gate = info->gate.get();
        return gate != nullptr;
    }));
    const int before = feedback.burstsPlayed();
    PlayerView* ball = run.UserBall();
    const Vector3 g = gate->transform().position();
    ball->rigidbody()->MovePosition(Vector3(g.x, ball->rigidbody()->position().y, g.z));
    ASSERT_TRUE(run.RunUntil(2, [&] { return feedback.burstsPlayed() > before; }));

    // The burst plays where the gate was, in the user's colour.
    const Color c = run.game->rule()->player()->color();
    bool seen = false;
    for (auto* fx : run.vc->gameViews()
                        .fxRoot()
                        ->sceneObject()
                        .GetComponentsInChildren<Tessel::Scripts::Views::FxView>())
        if (auto* ps = fx->sceneObject().GetComponent<ParticleSystem>(); ps && ps->IsAlive(true)) {
            EXPECT_EQ(ps->main.startColor.r, c.r);
            EXPECT_EQ(ps->main.startColor.g, c.g);
            EXPECT_EQ(ps->main.startColor.b, c.b);
            EXPECT_LT((fx->transform().position() - g).magnitude(), 3.0f);
            seen = true;
        }
    EXPECT_TRUE(seen) << "no burst is playing";

    // The countdown shows 3, 2, 1 in turn over the last seconds and is gone when time is up.
    CountdownView* countdown = run.vc->guidance().countdown();
    ASSERT_NE(countdown, nullptr);
    std::vector<int> shown;
    run.RunUntil(14, [&] {
        if (countdown->shown() && (shown.empty() || shown.back() != countdown->shown()))
            shown.push_back(countdown->shown());
        return !run.Playing();
    });
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1}));
    run.loop->RunFrame(1.0f / 60.0f);
    EXPECT_EQ(countdown->shown(), 0);
}

TEST(LevelFeedbackTest, ShareGainsRankChangesAndHardHitsAnswerAndCalmStopsTheJolts) {
    GameRun run;
    ASSERT_TRUE(run.Start(8, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    LevelFeedback& feedback = run.presenter()->feedback();
    GatePopupView* popups = run.vc->guidance().gatePopups();
    const auto user = run.game->rule()->player();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) run.loop->RunFrame(1.0f / 60.0f);
    };

    // "+n %" only when the share grew since the last ranking.
    popups->Clear();
    feedback.ShareRanked(10, user->color());
    EXPECT_EQ(popups->liveCount(), 0);
    feedback.ShareRanked(14, user->color());
    ASSERT_EQ(popups->liveTexts(), (std::vector<std::string>{"+4 %"}));
    feedback.ShareRanked(12, user->color());
    EXPECT_EQ(popups->liveCount(), 1);

    // A changed rank: the user's plate swells and settles.
    UiRect* plate = run.vc->uiViews().ranking()->FindPlate(user->guid())->rectTransform();
    feedback.UserRankChanged(user->guid(), 2, 1);
    frames(6);
    EXPECT_GT(plate->localScale().x, 1.01f);
    frames(40);
    EXPECT_FLOAT_EQ(plate->localScale().x, 1.0f);

    // A soft hit does nothing; a hard one shakes the camera and holds the ball still a moment.
    RigidBody* body = run.UserBall()->rigidbody();
    feedback.UserHit(LevelFeedback::kHardHit * 0.5f, false);
    EXPECT_EQ(feedback.shakesPlayed(), 0);
    body->SetVelocity(Vector3(6, 0, 0));
    feedback.UserHit(LevelFeedback::kHardHit + 3, false);
    EXPECT_EQ(feedback.shakesPlayed(), 1);
    EXPECT_EQ(feedback.hitStopsPlayed(), 1);
    frames(1);
    EXPECT_EQ(body->velocity().magnitude(), 0.0f);
    frames(12);
    EXPECT_GT(body->velocity().magnitude(), 1.0f) << "the ball was not let go with its velocity";

    // While the user pulls, a hard hit shakes but does not hold the ball (his release must count).
    feedback.UserHit(LevelFeedback::kHardHit + 3, true);
    EXPECT_EQ(feedback.shakesPlayed(), 2);
    EXPECT_EQ(feedback.hitStopsPlayed(), 1);

    // Calm: no shake, no stop.
    feedback.SetCalm(true);
    frames(90);  // past the stop's cooldown
    feedback.UserHit(LevelFeedback::kHardHit + 3, false);
    EXPECT_EQ(feedback.shakesPlayed(), 2);
    EXPECT_EQ(feedback.hitStopsPlayed(), 1);
}

// The win's confetti, in the winner's colours and, all its flight long, clear of the timer and the
// speaker button (the live plates are away under the result list), in portrait and landscape.
TEST(LevelFeedbackTest, TheWinConfettiIsInTheWinnersColourAndClearOfTheTopUi) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{390, 844}, Size{844, 390}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        GameRun run;
        // Alone on the field the user comes first.
        ASSERT_TRUE(run.Start(6, {Level("Arena01", 1, false, 2)}, /*autoplay=*/false, size.w, size.h));
        Tessel::Scripts::Views::FxView* fx = run.vc->gameViews().completeFx();
        ASSERT_TRUE(run.RunUntil(6, [&] { return fx->playing(); }));
        const Color user = run.game->rule()->player()->color();
        std::vector<Color> starts;
        for (auto& p : fx->_particles) starts.push_back(p->main.startColor);
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_NEAR(starts[0].r, user.r, 1e-6f);
        EXPECT_NEAR(starts[0].g, user.g, 1e-6f);
        EXPECT_NEAR(starts[0].b, user.b, 1e-6f);
        const Color light = LevelFeedback::LighterShade(user);
        EXPECT_NEAR(starts[1].r, light.r, 1e-6f);
        EXPECT_NEAR(starts[1].b, light.b, 1e-6f);

        Camera* camera = run.vc->gameViews().camera()->main();
        std::vector<Rect> topUi;
        for (const char* name : {"Timer", "SpeakerButton", "SettingsButton"}) {
            Vector3 c[4];
            run.vc->uiViews().canvasRoot()->Find(name)->sceneObject().uiRect()->GetWorldCorners(c);
            topUi.push_back(Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y));
        }
        int seen = 0;
        float highest = 0;
        for (int f = 0; f < 60 * 3; ++f) {
            run.loop->RunFrame(1.0f / 60.0f);
            for (auto& ref : fx->_particles) {
                ParticleSystem* p = ref.get();
                const bool local = p->main.simulationSpace == ParticleSystem::SimulationSpace::Local;
                for (const auto& particle : p->particles()) {
                    const Vector3 world =
                        local ? p->transform().TransformPoint(particle.position) : particle.position;
                    const Vector3 s = camera->WorldToScreenPoint(world);
                    if (s.z <= 0) continue;
                    ++seen;
                    highest = std::max(highest, s.y / run.ctx->screen.height);
                    for (const Rect& r : topUi)
                        ASSERT_FALSE(r.Contains({s.x, s.y})) << "a piece over the top UI at frame " << f;
                }
            }
        }
        EXPECT_GT(seen, 1000);
        // Nor does it fly up to the top of the screen beside them.
        EXPECT_LT(highest, 0.85f);
    }
}
