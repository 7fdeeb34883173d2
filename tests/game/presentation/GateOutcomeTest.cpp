// What a ball's contacts do, on the real scene and data: the size curve of a ball, and a gate and
// a neutral object put into two balls' contacts of one physics step.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "engine/render/Material.h"
#include "engine/ui/TextLabel.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/GateView.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/presentation/GateOutcome.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/PlayerInfoView.h"
#include "kit/Views/CollisionHandler.h"
#include "kit/Views/TriggerHandler.h"

using engine::Vector3;

// Pins the curve that turns a ball's value into its scale, then the outcome of two contacts
// handled in a single frame. The second test runs a real level with autoplay off until a gate is
// live, and notes the user's value, the gate's operation and the players' counts. It then calls
// the two balls' contact handlers directly instead of steering the balls there. One frame later it
// compares value, statistics, label, gate record and colour with those notes, so they have to be
// read before the handlers are called.
TEST(GateOutcome, ABallGrowsOnAnEaseOutCurveToItsLargestSizeAt180) {
    struct Point {
        int value;
        float scale, tolerance;
    };
    // A tolerance of 0 demands the exact figure, so the scale must be exactly 7 from 141 upwards,
    // however large the value. Below that the growth slows: the first 100 points add about 5.06,
    // the next 41 only 0.94.
    for (const Point& p : std::vector<Point>{{0, 1, 0},
                                             {1, 1.07f, 0.01f},
                                             {100, 6.06f, 0.01f},
                                             {141, 7, 0},
                                             {180, 7, 0},
                                             {200, 7, 0},
                                             {5000, 7, 0}})
        EXPECT_NEAR(GateOutcome::CalcBallScale(p.value), p.scale, p.tolerance) << "value " << p.value;
    // Equal neighbours are allowed, because the curve is flat once it has reached 7.
    for (int v = 1; v <= 200; ++v)
        EXPECT_GE(GateOutcome::CalcBallScale(v), GateOutcome::CalcBallScale(v - 1)) << "value " << v;
}

namespace {

// The label shows this text in one of its text labels.
bool Shows(PlayerInfoView& label, const std::string& text) {
    // The whole text has to match, so a label reading "15" does not count as showing "5".
    for (auto* t : label.sceneObject().GetComponentsInChildren<engine::TextLabel>())
        if (t->text == text) return true;
    return false;
}

}  // namespace

TEST(GateOutcome, AGateChangesTheValueSizeAndLabelOnceAndANeutralTakesTheBallsColour) {
    GameRun run;
    ASSERT_TRUE(run.Start(11, {Level("Arena01", 2, false, 30)}, /*autoplay=*/false));
    Presenter* presenter = nullptr;
    // The condition also stores the presenter, which may still be null in the first frames, hence
    // the check before isStarted().
    ASSERT_TRUE(run.RunUntil(5, [&] { return (presenter = run.presenter()) && presenter->isStarted(); }));
    GateView* gate = nullptr;
    // Shared ownership keeps this record readable after the gate is used up, when its alive flag
    // and gate pointer are checked.
    std::shared_ptr<GateSpawner::SpawnInfo> spawned;
    ASSERT_TRUE(run.RunUntil(10, [&] {
        // The loop does not stop at the first match: with several live gates, the last in the list
        // is used.
        for (auto& info : presenter->gateSpawner()->infoList())
            if (info && info->alive && info->gate) {
                gate = info->gate.get();
                spawned = info;
            }
        return gate != nullptr;
    }));
    GameRule& rule = *run.game->rule();
    const LevelActors& actors = presenter->actors();
    PlayerView* user = actors.user.get();
    ASSERT_EQ(actors.enemies.size(), 1u);
    PlayerView* opponent = actors.enemies[0].get();
    PlayerData& userData = *rule.player();
    PlayerData& opponentData = *rule.enemies()[0];
    std::vector<ColorlessView*> neutrals =
        actors.level->sceneObject().GetComponentsInChildren<ColorlessView>();
    ASSERT_FALSE(neutrals.empty());
    ColorlessView* neutral = neutrals.front();

    // Copied now because the step uses the gate up; the gate pointer is not followed after that
    // frame.
    const auto op = gate->operation();
    const int operand = gate->operationValue();
    const int before = userData.value();
    // Returns -1 for a player without a statistics entry, so that a missing entry cannot pass for
    // a count of 0.
    auto gatesOf = [&](const PlayerData& p) {
        for (const auto& s : presenter->levelStats().players())
            if (s.guid == p.guid()) return s.gatesTaken(op);
        return -1;
    };
    auto neutralsOf = [&](const PlayerData& p) {
        for (const auto& s : presenter->levelStats().players())
            if (s.guid == p.guid()) return s.neutralsColored;
        return -1;
    };
    const int gatesBefore = gatesOf(userData), neutralsBefore = neutralsOf(opponentData);
    // The user's ball enters the gate and the opponent's strikes the neutral object, as the
    // handlers report them, in the same step.
    user->_triggerHandler->onEnterType(gate);
    opponent->_collisionHandler->onEnterComponent(neutral);
    run.loop->RunFrame(1.0f / 60.0f);

    // The expected value stays within 1 and maxValue: a raw result of -5, for instance, is
    // expected as 1.
    const int after = std::clamp(ArithmeticRule::Apply(op, before, operand), 1, userData.maxValue);
    EXPECT_EQ(userData.value(), after);
    EXPECT_EQ(gatesOf(userData), gatesBefore + 1);
    // Checked against 0 and not against an earlier count, so the opponent must not have taken a
    // gate of this operation since the statistics began.
    EXPECT_EQ(gatesOf(opponentData), 0);
    EXPECT_FALSE(spawned->alive) << "the gate is used up";
    EXPECT_FALSE(spawned->gate);
    PlayerInfoView* label = actors.Label(userData.guid());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(Shows(*label, std::to_string(after)));
    // If the value did not change, for example because it was already at maxValue, the old text is
    // also the new one and must still be shown.
    if (after != before) {
        EXPECT_FALSE(Shows(*label, std::to_string(before)));
    }

    EXPECT_EQ(neutralsOf(opponentData), neutralsBefore + 1);
    EXPECT_EQ(neutralsOf(userData), 0);
    const engine::Color c = opponentData.color();
    ASSERT_FALSE(neutral->_body->coloringMaterials().empty());
    const engine::Color shown = neutral->_body->coloringMaterials().front()->color();
    EXPECT_NEAR(shown.r, c.r, 1e-4f);
    EXPECT_NEAR(shown.g, c.g, 1e-4f);
    EXPECT_NEAR(shown.b, c.b, 1e-4f);

    // The ball settles at the size of its value (a later gate of play may have changed it again).
    run.loop->RunSeconds(1.5f);
    EXPECT_NEAR(user->GetBodyTransform()->localScale().x, GateOutcome::CalcBallScale(userData.value()),
                0.02f);
}
