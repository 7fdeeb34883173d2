// The views that teach and answer the player, on the real scene, physics and renderer: the
// first-level hint's life, the aim guide against the fling that follows it, the ring around the
// user's ball and the user's own plate, and the pop-up and punch of a passed gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../presentation/GameFixture.h"
#include "engine/core/EngineContext.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/AutoPlayer.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/AimGuideView.h"
#include "game/views/GatePopupView.h"
#include "game/views/NamePlateView.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/TutorialHintView.h"
#include "game/views/UserMarkerView.h"
#include "support/ScriptedPointer.h"

using namespace engine;

namespace {

Vector2 ScreenCentre(GameRun& run) {
    return Vector2(run.ctx->screen.width * 0.5f, run.ctx->screen.height * 0.5f);
}

// A drag held still on its last point until released by Release().
void Press(GameRun& run, Vector2 from, Vector2 to, int moves) {
    auto& sp = support::ScriptedPointer::Of(*run.ctx);
    const int64_t f = run.ctx->time.frameCount + 1;
    sp.AtFrame(f, PointerInput::Type::Down, from);
    for (int i = 1; i <= moves; ++i)
        sp.AtFrame(f + i, PointerInput::Type::Move, Vector2::Lerp(from, to, float(i) / moves));
}
void Release(GameRun& run, Vector2 at) {
    support::ScriptedPointer::Of(*run.ctx).AtFrame(run.ctx->time.frameCount + 1, PointerInput::Type::Up, at);
}

}  // namespace

TEST(Guidance, HintShowsUntilTheFirstShotAndNeverAfter) {
    GameRun run;
    ASSERT_TRUE(run.Start(3, {Level("Arena01", 1, false, 4), Level("Arena01", 1, false, 30)}, false));
    run.game->sceneObject().AddComponent<AutoPlayer>()->SetGame(run.game);  // only dismisses result lists
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    TutorialHintView* hint = run.vc->guidance().tutorialHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->shown());
    run.loop->RunSeconds(1);
    EXPECT_FLOAT_EQ(hint->alpha(), 1);

    // A level without a shot: the hint leaves with the result list and comes back with the
    // next level.
    ASSERT_TRUE(
        run.RunUntil(10, [&] { return run.vc->uiViews().resultView()->sceneObject().activeInHierarchy(); }));
    EXPECT_FALSE(hint->shown());
    run.loop->RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(hint->alpha(), 0);
    ASSERT_TRUE(run.RunUntil(10, [&] { return run.presenter()->levelsEnded() == 1 && run.Playing(); }));
    EXPECT_TRUE(hint->shown());
    EXPECT_FALSE(hint->done());

    // The first shot sends it away for good.
    run.loop->RunSeconds(1.2f);
    Vector2 c = ScreenCentre(run);
    Press(run, c, c + Vector2(0, -80), 6);
    run.loop->RunFrames(10);
    EXPECT_TRUE(hint->shown());  // pulling is not yet a shot
    Release(run, c + Vector2(0, -80));
    run.loop->RunFrames(3);
    EXPECT_EQ(run.UserBall()->shotCount(), 1);
    EXPECT_TRUE(hint->done());
    EXPECT_FALSE(hint->shown());
    run.loop->RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(hint->alpha(), 0);
    hint->Show();  // what every later level start does
    EXPECT_FALSE(hint->shown());
}

// The guide points where the release flings the ball and is about as long as the roll; toward
// a wall it stops where the ball meets the wall.
TEST(Guidance, AimGuideForetellsTheFlingThatFollows) {
    struct Case {
        const char* what;
        Vector2 share;  // from the press point, in shares of the screen's shorter side
    };
    const Case cases[] = {
        {"short pull up the screen: the ball goes down the arena to the near wall", {0, 0.1f}},
        {"pull to the lower left: the ball rolls out in the open", {-0.076f, -0.087f}},
        {"long pull to the left: the ball runs into the right wall", {-0.35f, 0}},
    };
    int walls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run;
        if (std::getenv("PA_GUIDANCE_SHOTS"))
            run.SetScreenDraws(GameRun::ScreenDraws::EveryFrame);  // pictures
        ASSERT_TRUE(run.Start(11, {Level("Arena01", 1, false, 30)}, false));
        ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
        run.loop->RunSeconds(1.5f);
        AimGuideView* aim = run.vc->guidance().aimGuide();
        ASSERT_NE(aim, nullptr);
        EXPECT_FALSE(aim->visible());

        Vector2 from = ScreenCentre(run);
        const Vector2 drag =
            c.share * static_cast<float>(std::min(run.ctx->screen.width, run.ctx->screen.height));
        Press(run, from, from + drag, 8);
        run.loop->RunFrames(20);
        PlayerView* ball = run.UserBall();
        ASSERT_TRUE(ball->anchored());
        ASSERT_TRUE(aim->visible());
        const Vector3 expected = Vector3(-drag.x, 0, -drag.y).normalized();
        EXPECT_GT(Vector3::Dot(aim->direction(), expected), 0.999f);
        const float guide = aim->length();
        const bool wall = aim->stoppedAtWall();
        EXPECT_GT(aim->dotsShown(), 2);
        if (const char* dir = std::getenv("PA_GUIDANCE_SHOTS"))
            run.ctx->render().SaveScreenshot(std::string(dir) + "/aim-" +
                                             std::to_string(walls + (wall ? 1 : 0)) +
                                             (wall ? "-wall" : "-open") + ".png");

        Release(run, from + drag);
        run.loop->RunFrames(2);
        EXPECT_FALSE(aim->visible());
        const Vector3 start = ball->rigidbody()->position();
        // Follow the roll: how far along the guide the ball got, and where it came to rest.
        float furthest = 0;
        run.RunUntil(8, [&] {
            Vector3 d = ball->rigidbody()->position() - start;
            furthest = std::max(furthest, Vector3::Dot(Vector3(d.x, 0, d.z), aim->direction()));
            return run.ctx->time.time > 0.5 && ball->rigidbody()->velocity().magnitude() < 0.05f;
        });
        Vector3 travel = ball->rigidbody()->position() - start;
        travel.y = 0;
        std::printf("[AimGuide] %s: guide %.2f%s, ball %.2f (furthest %.2f)\n", c.what, guide,
                    wall ? " to the wall" : "", travel.magnitude(), furthest);
        if (wall) {
            // It reached the wall where the guide ended (the roll is sampled once a frame, and
            // the contact starts a collision margin early).
            EXPECT_GT(furthest, guide - 0.8f);
            EXPECT_LT(furthest, guide + 0.3f);
        } else {
            EXPECT_GT(Vector3::Dot(travel.normalized(), aim->direction()), 0.995f);
            EXPECT_NEAR(travel.magnitude(), guide, 0.15f * guide);
        }
        walls += wall ? 1 : 0;
    }
    EXPECT_EQ(walls, 2);  // the table holds both kinds
}

TEST(Guidance, UserBallIsRingedAndItsPlateReadsYou) {
    GameRun run;
    ASSERT_TRUE(run.Start(4, {Level("Arena03", 6, true, 20)}, true));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    run.loop->RunFrames(2);
    UserMarkerView* marker = run.vc->guidance().userMarker();
    ASSERT_NE(marker, nullptr);
    PlayerView* user = run.UserBall();
    EXPECT_EQ(marker->target(), user->GetBodyTransform());
    const Vector3 ball = user->GetBodyTransform()->position();
    auto* ring = marker->transform().Find("Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->sceneObject().activeSelf());
    EXPECT_NEAR(ring->position().x, ball.x, 1e-3f);
    EXPECT_NEAR(ring->position().z, ball.z, 1e-3f);
    EXPECT_GT(marker->outerRadius(), 0.5f * user->GetBodyTransform()->lossyScale().x);

    RankingViews* ranking = run.vc->uiViews().ranking();
    GameRule* rule = run.game->rule();
    int highlighted = 0;
    for (const auto& p : rule->allPlayers()) {
        NamePlateView* plate = ranking->FindPlate(p->guid());
        ASSERT_NE(plate, nullptr);
        if (plate->highlighted()) {
            ++highlighted;
            EXPECT_EQ(p.get(), rule->player().get());
            EXPECT_EQ(p->name(), "You");
        }
    }
    EXPECT_EQ(highlighted, 1);

    ASSERT_TRUE(run.RunLevels(1, 40));
    run.presenter()->DisposeLevel();
    run.loop->RunFrames(1);
    EXPECT_EQ(marker->target(), nullptr);
    EXPECT_FALSE(ring->sceneObject().activeSelf());
}

TEST(Guidance, PassedGatePopsItsOperationInThePlayersColourAndPunchesTheValue) {
    EXPECT_EQ(GatePopupView::OperationText(ArithmeticRule::Operation::Multiplication, 2), "\u00D72");
    EXPECT_EQ(GatePopupView::OperationText(ArithmeticRule::Operation::Subtraction, 5), "\u22125");
    EXPECT_EQ(GatePopupView::OperationText(ArithmeticRule::Operation::Addition, 12), "+12");
    EXPECT_EQ(GatePopupView::OperationText(ArithmeticRule::Operation::Division, 3), "\u00F73");

    GameRun run;
    if (std::getenv("PA_GUIDANCE_SHOTS")) run.SetScreenDraws(GameRun::ScreenDraws::EveryFrame);  // pictures
    ASSERT_TRUE(run.Start(6, {Level("Arena01", 1, false, 30)}, false));
    ASSERT_TRUE(run.RunUntil(5, [&] { return run.Playing(); }));
    GateSpawner* spawner = run.presenter()->gateSpawner();
    GateView* gate = nullptr;
    ASSERT_TRUE(run.RunUntil(10, [&] {
        for (auto& info : spawner->infoList())
            if (info && info->alive && info->gate) gate = info->gate.get();
        return gate != nullptr;
    }));
    const std::string expected = GatePopupView::OperationText(gate->operation(), gate->operationValue());
    const auto op = gate->operation();
    const int operand = gate->operationValue();
    // Put the user's ball into the gate.
    PlayerView* ball = run.UserBall();
    GameRule* rule = run.game->rule();
    const int before = rule->player()->value();
    Vector3 g = gate->transform().position();
    ball->rigidbody()->MovePosition(Vector3(g.x, ball->rigidbody()->position().y, g.z));
    GatePopupView* popups = run.vc->guidance().gatePopups();
    ASSERT_TRUE(run.RunUntil(3, [&] { return popups->liveCount() > 0; }));
    // The gate was used (a "÷" or "-" gate may leave the value at its floor of 1).
    EXPECT_EQ(rule->player()->value(), std::clamp(ArithmeticRule::Apply(op, before, operand), 1, 200));
    ASSERT_EQ(popups->liveTexts().size(), 1u);
    EXPECT_EQ(popups->liveTexts()[0], expected);
    ASSERT_GT(popups->transform().childCount(), 0u);
    auto* popup =
        popups->transform().GetChild(popups->transform().childCount() - 1);  // the newest is drawn last
    ASSERT_NE(popup, nullptr);
    auto labels = popup->sceneObject().GetComponentsInChildren<TextLabel>();
    ASSERT_EQ(labels.size(), 2u);
    // The player's colour, lifted where it would not read on the pop-up's backing.
    const Color c = rule->player()->color();
    EXPECT_EQ(labels.back()->color, popups->ShownColor(c));
    EXPECT_EQ(popups->ShownColor({0.96f, 0.89f, 0.17f, 1}), (Color{0.96f, 0.89f, 0.17f, 1}));

    // The value label jumps larger and settles back.
    PlayerInfoView* label = nullptr;
    for (auto* l : run.vc->uiViews().infoViewRoot()->sceneObject().GetComponentsInChildren<PlayerInfoView>())
        label = l;
    ASSERT_NE(label, nullptr);
    auto valueLabels = label->sceneObject().GetComponentsInChildren<TextLabel>();
    float largest = 0;
    for (auto* t : valueLabels)
        if (t->text == std::to_string(rule->player()->value())) largest = t->fontSize;
    EXPECT_GT(largest, label->valueFontSize() * 1.2f);

    if (const char* dir = std::getenv("PA_GUIDANCE_SHOTS"))
        run.ctx->render().SaveScreenshot(std::string(dir) + "/gate-popup.png");
    run.loop->RunSeconds(1.0f);
    EXPECT_EQ(popups->liveCount(), 0);
    for (auto* t : valueLabels) {
        if (t->text == std::to_string(rule->player()->value())) {
            EXPECT_FLOAT_EQ(t->fontSize, label->valueFontSize());
        }
    }
}
