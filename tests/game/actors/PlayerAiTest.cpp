/*
 * Checks the computer opponent by working out its random draws beforehand. Predict replays the
 * draws for a seed in the controller's order, and FindSeed looks for a seed whose draws lead to
 * the case wanted. The test then seeds the context's generator with it, runs the controller up to
 * its pull and compares direction, length and duration. This holds only while Predict and the
 * controller make the same draws in the same order, so a draw added, dropped or moved in one has
 * to be matched in the other. Further tests step through the states, the shared gate list and the
 * difficulty settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/actors/PlayerAi.h"
#include "game/actors/PlayerAiManipulator.h"

using namespace engine;
using Op = ArithmeticRule::Operation;

namespace {

// A gate that stays where it is put. An inactive one reports a time limit of -1 as well, so both
// answers agree.
struct FakeGate : GateSpawner::IGateInfo {
    Vector3 p;
    Op o;
    bool on = true;
    FakeGate(Vector3 p_, Op o_, bool on_ = true) : p(p_), o(o_), on(on_) {}
    Vector3 position() const override { return p; }
    float timeLimit() const override { return on ? 5 : -1; }
    Op op() const override { return o; }
    int value() const override { return 2; }
    bool active() const override { return on; }
};

// The draws of Start and of the StartDrag step, in their order.
struct Draws {
    float interval, duration, length;
    // Stays at -1 when the draw is not made, as does the random angle. Since -1 also passes a
    // check such as r2 < 2, the seed conditions test r1 first.
    int r1, r2 = -1;
    float wobble = 0, randomAngle = -1;
};
// Each draw moves the generator on, so a branch taken wrongly here would shift all the later
// values too.
Draws Predict(uint64_t seed, bool gateFound) {
    Random p(seed);
    Draws d;
    d.interval = p.Range(0.0f, 0.7f);
    d.duration = p.Range(0.5f, 1.5f);
    // Whole numbers exclude the upper bound: this gives 0 to 7, and 6 or 7, a quarter of the
    // draws, shoot in a random direction.
    d.r1 = p.Range(0, 8);
    bool random = d.r1 >= 6;
    if (!random) {
        // 0 or 1 out of 0 to 3 turns the shot off its target, which is half of the aimed shots.
        d.r2 = p.Range(0, 4);
        if (d.r2 < 2) d.wobble = p.Range(-5.0f, 5.0f);
        // Without a wanted gate the shot turns random only now, after the aim draws have been used
        // up, so the angle comes from a later draw than it does for r1 of 6 or 7.
        random = !gateFound;
    }
    if (random) d.randomAngle = p.Range(0.0f, 360.0f);
    d.length = p.Range(4.0f, 15.0f);
    return d;
}
// Returns the first seed that meets the condition, or 0 if none does. The search starts at 1, so 0
// cannot be a real result, and the callers assert on it before they use the seed.
template <class Pred>
uint64_t FindSeed(bool gateFound, Pred pred) {
    for (uint64_t s = 1; s < 100000; ++s)
        if (pred(Predict(s, gateFound))) return s;
    return 0;
}

// The order of the members matters: the view is made in the context's scene, and the controller
// takes the rule, the data and the view declared before it.
struct PlayerAiTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    GameRule rule;
    std::shared_ptr<PlayerData> data = std::make_shared<PlayerData>(ColorModel::Type::Red, 200);
    PlayerView* view = ctx.scene().CreateObject("Ball")->AddComponent<PlayerView>();
    PlayerAi ai{&rule, data, view};
    GateSpawner::GateInfoList gates;

    // Runs the controller from Start to the end of its StartDrag step.
    void RunToHold() {
        ai.Start();
        // 100 updates are about 1.67 s, more than the longest first rest of 0.7 s. The bound keeps
        // a controller that never reaches its pull from hanging the test.
        for (int i = 0; i < 100 && ai.state() != PlayerAi::State::HoldDrag; ++i)
            ai.ManualUpdate(1.0f / 60, gates);
    }
    // The ball is pulled back against the way it will fly, so the shot is the opposite of the
    // drag.
    Vector3 ShotDirection() const { return -ai.dragDirection(); }
};

float AngleBetween(Vector3 a, Vector3 b) {
    // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    float c = Vector3::Dot(a.normalized(), b.normalized());
    return std::acos(std::fmin(1.0f, std::fmax(-1.0f, c))) * 180.0f / 3.14159265f;
}

}  // namespace

TEST_F(PlayerAiTest, AimsAtTheNearestActiveAdditionOrMultiplicationGate) {
    // An aimed shot without a wobble, so the direction can be compared exactly with the gate's.
    uint64_t seed = FindSeed(true, [](const Draws& d) { return d.r1 < 6 && d.r2 >= 2; });
    ASSERT_NE(seed, 0u);
    ctx.random.Seed(seed);
    view->transform().SetPosition({1, 0, 1});
    // From the ball at (1, 0, 1) the first three gates are 1 unit away, but two have an unwanted
    // operation and one is inactive. Of the rest, the addition is 10 away and the last two are 6
    // away each, so the multiplication at x = -5 wins and the shot goes along -x.
    gates = {std::make_shared<FakeGate>(Vector3{2, 0, 1}, Op::Subtraction),
             std::make_shared<FakeGate>(Vector3{1, 0, 2}, Op::Division),
             std::make_shared<FakeGate>(Vector3{0, 0, 1}, Op::Addition, false),
             std::make_shared<FakeGate>(Vector3{1, 0, 11}, Op::Addition),
             std::make_shared<FakeGate>(Vector3{-5, 0, 1}, Op::Multiplication),
             std::make_shared<FakeGate>(Vector3{7, 0, 1}, Op::Addition)};  // as near as the "×": later loses
    RunToHold();
    Draws d = Predict(seed, true);
    ASSERT_EQ(ai.state(), PlayerAi::State::HoldDrag);
    EXPECT_NEAR(ShotDirection().x, -1, 1e-5);
    EXPECT_NEAR(ShotDirection().z, 0, 1e-5);
    EXPECT_FLOAT_EQ(ai.dragLength(), d.length);
    EXPECT_FLOAT_EQ(ai.dragDuration(), d.duration);
    EXPECT_FLOAT_EQ(ai.power(), d.length * 4000);
    EXPECT_TRUE(view->anchored());
}

TEST_F(PlayerAiTest, HalfTheAimedShotsWobbleByUpToFiveDegrees) {
    // Asking for more than 2 degrees makes sure that a shot without any wobble would fail the
    // comparison below.
    uint64_t seed =
        FindSeed(true, [](const Draws& d) { return d.r1 < 6 && d.r2 < 2 && std::fabs(d.wobble) > 2; });
    ASSERT_NE(seed, 0u);
    ctx.random.Seed(seed);
    gates = {std::make_shared<FakeGate>(Vector3{0, 0, 10}, Op::Addition)};
    RunToHold();
    Draws d = Predict(seed, true);
    // The angle between two vectors has no sign, so it is compared with the size of the wobble.
    EXPECT_NEAR(AngleBetween(ShotDirection(), {0, 0, 1}), std::fabs(d.wobble), 1e-2);
    EXPECT_NEAR(ai.dragLength(), d.length, 1e-6);
}

TEST_F(PlayerAiTest, NoWantedGateGivesTheRandomHorizontalDirection) {
    // Angles up to 10 degrees are passed over because 0 means straight along +z, where the gates
    // stand.
    uint64_t seed = FindSeed(false, [](const Draws& d) { return d.r1 < 6 && d.randomAngle > 10; });
    ASSERT_NE(seed, 0u);
    ctx.random.Seed(seed);
    gates = {std::make_shared<FakeGate>(Vector3{0, 0, 3}, Op::Subtraction),
             std::make_shared<FakeGate>(Vector3{0, 0, 4}, Op::Division),
             std::make_shared<FakeGate>(Vector3{0, 0, 5}, Op::Addition, false)};
    RunToHold();
    Draws d = Predict(seed, false);
    Vector3 expected = Quaternion::AngleAxis(d.randomAngle, Vector3::up()) * Vector3(0, 0, 1);
    EXPECT_NEAR(ShotDirection().x, expected.x, 1e-5);
    EXPECT_NEAR(ShotDirection().z, expected.z, 1e-5);
    EXPECT_NEAR(ShotDirection().y, 0, 1e-6);
    EXPECT_FLOAT_EQ(ai.dragLength(), d.length);
}

TEST_F(PlayerAiTest, ShortPullsWaitBrieflyLongOnesDrawFirst) {
    // A second generator with the same seed makes the same draws alongside, which allows exact
    // comparison instead of ranges.
    Random probe(42);
    ctx.random.Seed(42);
    float w = PlayerAi::NextDragInterval(7.9f);
    EXPECT_EQ(w, probe.Range(0.7f, 2.0f));  // one float draw, no whole number
    for (int i = 0; i < 200; ++i) {
        // From a pull of 8 on, a whole number is drawn first: 4 of 10 give the short rest, the
        // others the long one. The condition is evaluated before either branch, so the two draws
        // keep their order.
        float expected = probe.Range(0, 10) < 4 ? probe.Range(0.7f, 2.0f) : probe.Range(2.0f, 4.5f);
        EXPECT_EQ(PlayerAi::NextDragInterval(8.0f), expected);
    }
    for (int i = 0; i < 200; ++i) {
        float s = PlayerAi::NextDragInterval(7.9f);
        EXPECT_TRUE(s >= 0.7f && s <= 2.0f) << s;
    }
}

TEST_F(PlayerAiTest, OneStatePerUpdateFromStartToRelease) {
    ai.Start();
    EXPECT_EQ(ai.state(), PlayerAi::State::ReadyDrag);
    EXPECT_LE(ai.dragInterval(), 0.7f);
    int frames = 0;
    while (ai.state() == PlayerAi::State::ReadyDrag) {
        ai.ManualUpdate(1.0f / 60, gates);
        ++frames;
    }
    // The longest rest, 0.7 s, is 42 frames; one more is allowed for the update that crosses the
    // limit.
    EXPECT_LE(frames, static_cast<int>(0.7f * 60) + 1);
    EXPECT_EQ(ai.state(), PlayerAi::State::StartDrag);
    EXPECT_FALSE(view->anchored());  // StartDrag acts on the next update
    ai.ManualUpdate(1.0f / 60, gates);
    EXPECT_EQ(ai.state(), PlayerAi::State::HoldDrag);
    EXPECT_TRUE(view->anchored());

    // The pull grows evenly with time, so half the duration gives half the length.
    ai.ManualUpdate(ai.dragDuration() / 2, gates);
    EXPECT_NEAR(view->pullLength(), ai.dragLength() / 2, 1e-4);
    EXPECT_NEAR((view->pullDirection() - ai.dragDirection()).magnitude(), 0, 1e-5);
    // The time now adds up to one and a half durations, yet the pull stops at its full length.
    ai.ManualUpdate(ai.dragDuration(), gates);
    EXPECT_EQ(ai.state(), PlayerAi::State::EndDrag);
    EXPECT_NEAR(view->pullLength(), ai.dragLength(), 1e-4);
    // The release is a step of its own: the ball is let go and the next rest drawn in the update
    // after the pull has ended.
    ai.ManualUpdate(1.0f / 60, gates);
    EXPECT_EQ(ai.state(), PlayerAi::State::ReadyDrag);
    EXPECT_FALSE(view->anchored());
    EXPECT_GE(ai.dragInterval(), 0.7f);
    EXPECT_LE(ai.dragInterval(), 4.5f);

    ai.Stop();
    // Ten seconds would outlast any rest, so staying in None shows that a stopped controller
    // ignores updates.
    ai.ManualUpdate(10, gates);
    EXPECT_EQ(ai.state(), PlayerAi::State::None);
}

TEST_F(PlayerAiTest, ManipulatorFetchesTheGateListOncePerUpdateForAllControllers) {
    int fetches = 0;
    auto list = std::make_shared<GateSpawner::GateInfoList>();
    PlayerAiManipulator m(&rule, [&] {
        ++fetches;
        return list;
    });
    auto other = std::make_shared<PlayerData>(ColorModel::Type::Blue, 200);
    PlayerView* otherView = ctx.scene().CreateObject("Ball2")->AddComponent<PlayerView>();
    m.GenerateAi(data, view);
    m.GenerateAi(other, otherView);
    ASSERT_EQ(m.playerAis().size(), 2u);
    EXPECT_EQ(m.playerAis()[1]->playerGuid(), other->guid());
    // An update before Start fetches the list but leaves the controllers idle, which accounts for
    // the first of the two fetches expected below.
    m.ManualUpdate(0.1f);
    EXPECT_EQ(m.playerAis()[0]->state(), PlayerAi::State::None);
    m.Start();
    for (auto& ai : m.playerAis()) EXPECT_EQ(ai->state(), PlayerAi::State::ReadyDrag);
    // One second is longer than any first rest, yet each controller moves on by a single state.
    m.ManualUpdate(1);
    EXPECT_EQ(fetches, 2);
    for (auto& ai : m.playerAis()) EXPECT_EQ(ai->state(), PlayerAi::State::StartDrag);
    m.Dispose();
    EXPECT_TRUE(m.playerAis().empty());
}

namespace {

// A controller of its own over the fixture's ball, at a level's difficulty, run to its first pull.
struct Opponent {
    PlayerAi ai;
    Opponent(PlayerAiTest& t, const OpponentDifficulty& d) : ai(&t.rule, t.data, t.view, d) {}
    // Passing false for start lets a test call Start itself and read the first rest before the
    // updates run.
    void RunToHold(const GateSpawner::GateInfoList& gates, bool start = true) {
        if (start) ai.Start();
        for (int i = 0; i < 400 && ai.state() != PlayerAi::State::HoldDrag; ++i)
            ai.ManualUpdate(1.0f / 60, gates);
    }
};

}  // namespace

TEST_F(PlayerAiTest, ALevelsDifficultyScalesTheSameDrawsAndItsDefaultIsFullStrength) {
    gates = {std::make_shared<FakeGate>(Vector3{0, 0, 10}, Op::Addition)};
    // Rests and pulls: the same draws, scaled; the rest after a pull follows its length as drawn.
    {
        ctx.random.Seed(7);
        Draws d = Predict(7, true);
        // Fields that are not named keep their defaults, so this case changes just the rests and
        // the pulls.
        Opponent o(*this, {.restScale = 2, .pullScale = 0.5f});
        o.ai.Start();
        EXPECT_FLOAT_EQ(o.ai.dragInterval(), 2 * d.interval);
        o.RunToHold(gates, /*start=*/false);
        EXPECT_FLOAT_EQ(o.ai.dragDuration(), d.duration);
        EXPECT_FLOAT_EQ(o.ai.dragLength(), 0.5f * d.length);
        EXPECT_FLOAT_EQ(o.ai.power(), 0.5f * d.length * 4000);
        // This is a copy, so drawing from it does not move the controller's own generator.
        Random probe = ctx.random;  // the next draws are the rest's
        // The choice uses the length before scaling: a drawn 10 is pulled as 5 but still counts as
        // a long pull. Below 8 the whole number is not drawn at all, which the short-circuit
        // repeats.
        const float rest =
            d.length < 8 || probe.Range(0, 10) < 4 ? probe.Range(0.7f, 2.0f) : probe.Range(2.0f, 4.5f);
        // The extra 0.1 s makes sure the pull is over; the next update releases the ball and draws
        // the rest.
        o.ai.ManualUpdate(o.ai.dragDuration() + 0.1f, gates);
        o.ai.ManualUpdate(1.0f / 60, gates);
        ASSERT_EQ(o.ai.state(), PlayerAi::State::ReadyDrag);
        EXPECT_FLOAT_EQ(o.ai.dragInterval(), 2 * rest);
    }
    // How often it aims at a gate: a draw of 6 or 7 out of 8 shoots anywhere at full strength, but
    // at the gate when every draw aims; a draw below 6 aims, but never when none does.
    {
        const uint64_t seed = FindSeed(true, [](const Draws& d) { return d.r1 >= 6; });
        ASSERT_NE(seed, 0u);
        ctx.random.Seed(seed);
        // A spread of 0 takes the wobble out, so the shot must point straight at the gate whatever
        // the later draws are.
        Opponent o(*this, {.aimAtGate = 1, .aimSpread = 0});
        o.RunToHold(gates);
        EXPECT_NEAR(-o.ai.dragDirection().z, 1, 1e-5);
    }
    {
        const uint64_t seed = FindSeed(true, [](const Draws& d) { return d.r1 < 6 && d.r2 >= 2; });
        ASSERT_NE(seed, 0u);
        // Predict does not fit here: when no draw aims, the wobble draws are skipped and the angle
        // comes right after the aim draw, so the sequence is replayed by hand.
        Random probe(seed);
        // The commas run the draws from left to right; as arguments of one call their order would
        // not be fixed.
        probe.Range(0.0f, 0.7f), probe.Range(0.5f, 1.5f), probe.Range(0, 8);
        const float angle = probe.Range(0.0f, 360.0f);  // straight after the aim draw
        const float length = probe.Range(4.0f, 15.0f);
        ctx.random.Seed(seed);
        Opponent o(*this, {.aimAtGate = 0});
        o.RunToHold(gates);
        const Vector3 expected = Quaternion::AngleAxis(angle, Vector3::up()) * Vector3(0, 0, 1);
        EXPECT_NEAR(-o.ai.dragDirection().x, expected.x, 1e-5);
        EXPECT_NEAR(-o.ai.dragDirection().z, expected.z, 1e-5);
        EXPECT_FLOAT_EQ(o.ai.dragLength(), length);
    }
    // The turn off the gate: up to the difficulty's spread, with the same draw.
    {
        const uint64_t seed =
            FindSeed(true, [](const Draws& d) { return d.r1 < 6 && d.r2 < 2 && std::fabs(d.wobble) > 2; });
        ASSERT_NE(seed, 0u);
        const Draws d = Predict(seed, true);
        ctx.random.Seed(seed);
        Opponent o(*this, {.aimSpread = 20});
        // A draw of 3 degrees, for example, becomes 12, hence the factor 4 below.
        o.RunToHold(gates);
        // The draw from [-5, 5] scaled to [-20, 20] is the same share of the range.
        EXPECT_NEAR(AngleBetween(-o.ai.dragDirection(), {0, 0, 1}), 4 * std::fabs(d.wobble), 0.05);
    }
    // The default, written out or left out, is the controller of the tests above, draw for draw.
    {
        const OpponentDifficulty full;
        EXPECT_EQ(full,
                  (OpponentDifficulty{.restScale = 1, .aimAtGate = 0.75f, .aimSpread = 5, .pullScale = 1}));
        // These seeds are not picked for a case, so the comparison holds for whichever path their
        // draws take.
        for (uint64_t seed : {3u, 11u, 29u}) {
            ctx.random.Seed(seed);
            Opponent o(*this, full);
            o.RunToHold(gates);
            const Draws d = Predict(seed, true);
            EXPECT_FLOAT_EQ(o.ai.dragLength(), d.length);
            EXPECT_FLOAT_EQ(o.ai.dragDuration(), d.duration);
            EXPECT_FLOAT_EQ(o.ai.power(), d.length * 4000);
        }
    }
}
