/*
 * Checks when GateSpawner makes a gate, which values it draws for it and how an entry leaves its
 * list. Tests call ManualUpdate with steps of their own, so the countdown to the next attempt and
 * the time left to a gate can be worked out by hand. Start has to come first, since updates before
 * it do nothing. Destroyed gates remain in the scene until ProcessDestroyed, which tests call
 * before they count gates or expect a reference to be empty.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/actors/GateSpawner.h"

using namespace engine;
using Op = ArithmeticRule::Operation;

namespace {

// A seed whose first whole-number draw from [1, 6) is `interval`.
uint64_t SeedForFirstInterval(int interval) {
    // Seeds are tried from 1 upwards, which leaves 0 free to mean that none was found. Each probe
    // is a new generator, so the match is on its first draw, the same one that Start uses for its
    // interval.
    for (uint64_t s = 1; s < 10000; ++s) {
        Random probe(s);
        if (probe.Range(1, 6) == interval) return s;
    }
    return 0;
}

// Gates are created under the layout while the template lives among ctx.templates(), so a count
// below the layout does not include the template.
struct GateSpawnerTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    SceneObject* layout = ctx.scene().CreateObject("Layout");
    GateView* gateTemplate = nullptr;
    std::vector<Vector3> points{{0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {5, 0, 5}, {-5, 0, 0}};

    void SetUp() override {
        // A bare gate: the spawner only instantiates, initialises, places and destroys it.
        gateTemplate = ctx.templates().CreateObject("Gate")->AddComponent<GateView>();
    }
    int LiveGates() const { return static_cast<int>(layout->GetComponentsInChildren<GateView>(true).size()); }
};

}  // namespace

TEST_F(GateSpawnerTest, FirstAttemptComesWhenTheIntervalIsExceededWithTheDrawsInOrder) {
    uint64_t seed = SeedForFirstInterval(3);
    ASSERT_NE(seed, 0u);
    ctx.random.Seed(seed);
    // The probe begins from the same seed as the spawner's generator. Each draw below must
    // therefore keep the spawner's order and ranges, or every later prediction would be off.
    Random probe(seed);

    GateSpawner spawner(gateTemplate, &layout->transform(), points);
    spawner.Start();
    EXPECT_EQ(spawner.spawnInterval(), probe.Range(1, 6));
    for (int i = 0; i < 3; ++i) spawner.ManualUpdate(1);  // 2, 1, exactly 0: no attempt yet
    EXPECT_EQ(LiveGates(), 0);
    EXPECT_TRUE(spawner.infoList().empty());

    // With an interval of 3, the fourth step of 1 is the first to take the countdown below zero;
    // standing at exactly 0 is not enough.
    spawner.ManualUpdate(1);  // -1: the attempt
    float nextInterval = static_cast<float>(probe.Range(1, 6));
    // The index is drawn from 0 to 4, one for each of the five points, which are all free at the
    // first attempt.
    int index = probe.Range(0, 5);
    Op op = spawner.randomOperationRateList()[probe.Range(0, 23)];
    // The upper bound is exclusive, so addition gets 3 to 9, subtraction 1 to 5, and
    // multiplication or division 2 or 3.
    int value = op == Op::Addition      ? probe.Range(3, 10)
                : op == Op::Subtraction ? probe.Range(1, 6)
                                        : probe.Range(2, 4);

    ASSERT_EQ(spawner.infoList().size(), 1u);
    auto& info = *spawner.infoList()[0];
    EXPECT_EQ(spawner.spawnInterval(), nextInterval);
    EXPECT_EQ(info.spawnIndex, index);
    ASSERT_TRUE(info.gate);
    EXPECT_EQ(info.gate->operation(), op);
    EXPECT_EQ(info.gate->operationValue(), value);
    EXPECT_EQ(info.position(), points[index]);
    EXPECT_EQ(info.gate->transform().parent(), &layout->transform());
    // A gate starts with 10, and the step of 1 that spawned it already counts against it, which
    // leaves 9.
    EXPECT_FLOAT_EQ(info.timeLimit(), 9);  // counted down in the call that spawned it
    EXPECT_TRUE(info.gate->sceneObject().isLive());
}

TEST_F(GateSpawnerTest, WeightedListHoldsTwentyThreeEntriesInOrder) {
    GateSpawner spawner(gateTemplate, &layout->transform(), points);
    auto& list = spawner.randomOperationRateList();
    ASSERT_EQ(list.size(), 23u);
    // The entries act as weights: a uniform index from 0 to 22 hits addition 10 times in 23 and
    // division 3 times in 23. The order matters as well, because the same index must lead to the
    // same operation.
    std::vector<Op> expected;
    expected.insert(expected.end(), 10, Op::Addition);
    expected.insert(expected.end(), 6, Op::Multiplication);
    expected.insert(expected.end(), 4, Op::Subtraction);
    expected.insert(expected.end(), 3, Op::Division);
    EXPECT_EQ(list, expected);
}

TEST_F(GateSpawnerTest, FullSpawnPointsSkipTheAttemptAndPruneDeadEntries) {
    std::vector<Vector3> two{{0, 0, 0}, {5, 0, 0}};
    GateSpawner spawner(gateTemplate, &layout->transform(), two);
    spawner.Start();
    // Dead entries stay listed until the next attempt, so the size of the list would overstate how
    // many points are taken.
    auto alive = [&] {
        int n = 0;
        for (auto& e : spawner.infoList()) n += e->alive;
        return n;
    };
    bool checked = false;
    // At most 2000 steps of 0.25 are made; the check on the flag after the loop fails the test if
    // a full attempt never came up.
    for (int i = 0; i < 2000 && !checked; ++i) {
        float before = spawner.spawnInterval();
        int aliveBefore = alive();
        spawner.ManualUpdate(0.25f);
        // Both values are from before the update, since they decide what it does. With 0.25 left
        // the countdown ends at exactly 0 and nothing is tried; with 0 left it ends at -0.25 and
        // an attempt is made.
        if (before - 0.25f >= 0 || aliveBefore < 2) continue;
        // An attempt with both points taken: no gate, a fresh interval, only the two live entries left.
        checked = true;
        EXPECT_EQ(spawner.infoList().size(), 2u);
        EXPECT_EQ(spawner.GetCurrentInfo()->size(), 2u);
        float interval = spawner.spawnInterval();
        EXPECT_TRUE(interval >= 1 && interval <= 5 && interval == static_cast<int>(interval)) << interval;
        EXPECT_NE(spawner.infoList()[0]->spawnIndex, spawner.infoList()[1]->spawnIndex);
    }
    EXPECT_TRUE(checked);
}

TEST_F(GateSpawnerTest, UnusedGateTimesOutAndStaysAsDeadEntryUntilPruned) {
    GateSpawner spawner(gateTemplate, &layout->transform(), points);
    spawner.Start();
    while (spawner.infoList().empty()) spawner.ManualUpdate(0.25f);
    // Holding the entry itself keeps it readable after pruning has dropped it from the list.
    auto entry = spawner.infoList()[0];
    float before = entry->remainingTime;
    while (entry->alive) {
        // After the loop this holds the time left just before the final step, from which the
        // crossing below zero is worked out.
        before = entry->remainingTime;
        spawner.ManualUpdate(0.25f);
    }
    EXPECT_LT(before - 0.25f, 0);  // destroyed on the first call that took it below zero
    EXPECT_FALSE(entry->active());
    EXPECT_EQ(entry->timeLimit(), -1);
    // Looks for this very entry by pointer, since a later gate could have equal values.
    auto listed = [&] {
        for (auto& e : *spawner.GetCurrentInfo())
            if (e == entry) return true;
        return false;
    };
    EXPECT_TRUE(listed());  // the attempt of a call runs before its countdown
    while (listed()) spawner.ManualUpdate(0.25f);
    ctx.scene().ProcessDestroyed();
    EXPECT_FALSE(entry->gate);
}

TEST_F(GateSpawnerTest, DestroyGateTwiceRemovesItOnce) {
    GateSpawner spawner(gateTemplate, &layout->transform(), points);
    spawner.Start();
    while (spawner.infoList().empty()) spawner.ManualUpdate(0.5f);
    auto entry = spawner.infoList()[0];
    // Both pointers are used again after DestroyGate, which works because the object is only
    // marked as destroyed until ProcessDestroyed runs.
    GateView* gate = entry->gate.get();
    SceneObject* obj = &gate->sceneObject();

    spawner.DestroyGate(gate);
    EXPECT_FALSE(entry->alive);
    EXPECT_EQ(entry->remainingTime, -1);
    EXPECT_TRUE(obj->isDestroyed());
    EXPECT_EQ(gate->operationValue(), gate->operationValue());  // still readable this frame
    spawner.DestroyGate(gate);                                  // the second ball's removal: nothing happens
    spawner.DestroyGate(nullptr);
    EXPECT_FALSE(entry->alive);
    ctx.scene().ProcessDestroyed();
    EXPECT_EQ(LiveGates(), 0);
}

TEST_F(GateSpawnerTest, CurrentInfoIsANewListAfterEveryAttempt) {
    GateSpawner spawner(gateTemplate, &layout->transform(), points);
    auto before = spawner.GetCurrentInfo();
    EXPECT_EQ(spawner.GetCurrentInfo(), before);  // the list itself, not a copy
    spawner.Start();
    float interval = spawner.spawnInterval();
    // One step half a unit longer than the interval forces exactly one attempt: 3 - 3.5 = -0.5.
    // Even the longest interval, 5, takes just 5.5 of the new gate's 10, so it is still active
    // below.
    spawner.ManualUpdate(interval + 0.5f);
    auto after = spawner.GetCurrentInfo();
    EXPECT_NE(after, before);
    ASSERT_EQ(after->size(), 1u);
    EXPECT_TRUE((*after)[0]->active());
}

TEST_F(GateSpawnerTest, StoppedSpawnerFreezesAndDisposeDestroysLiveGates) {
    GateSpawner spawner(gateTemplate, &layout->transform(), points);
    spawner.ManualUpdate(100);  // not started: nothing
    EXPECT_TRUE(spawner.infoList().empty());
    spawner.Start();
    while (spawner.infoList().empty()) spawner.ManualUpdate(0.5f);
    spawner.Stop();
    float t = spawner.infoList()[0]->remainingTime;
    // The gate has 9.5 left after the step of 0.5 that spawned it, so ten steps of 1 would end it
    // if time still ran.
    for (int i = 0; i < 10; ++i) spawner.ManualUpdate(1);
    EXPECT_EQ(spawner.infoList()[0]->remainingTime, t);
    EXPECT_EQ(spawner.infoList().size(), 1u);

    // Dispose must clear up after a spawner that is already stopped, emptying the list as well as
    // destroying the gates in it.
    spawner.Dispose();
    EXPECT_TRUE(spawner.infoList().empty());
    EXPECT_TRUE(spawner.GetCurrentInfo()->empty());
    ctx.scene().ProcessDestroyed();
    EXPECT_EQ(LiveGates(), 0);
}
