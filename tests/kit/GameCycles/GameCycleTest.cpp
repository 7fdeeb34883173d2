/*
 * Runs a GameCycle against a scripted rule and presenter and checks the order and the frames of
 * the calls it makes. Both doubles write into one shared Recorder, so their calls form a single
 * sequence that can be compared as a whole. A test picks the list length with Build, sets the
 * public fields of the doubles, then calls Run, which initializes the cycle and starts its play
 * routine on a host component. The rule ends a level by frame count, while the presenter's
 * routines add the waits around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"
#include "kit/GameCycles/GameCycle.h"

using namespace Tessel::Scripts;
using GameCycles::GameCycle;

namespace {

struct Host : engine::Component {};

struct TestLevel : Models::ILevelModel {
    explicit TestLevel(int id) : id(id) {}
    int id;
};

// Null or another model type fails the cast and gives "?", so a wrong model shows up in the
// compared events and does not crash the test.
std::string LevelName(Models::ILevelModel* m) {
    auto* t = dynamic_cast<TestLevel*>(m);
    return t ? "L" + std::to_string(t->id) : "?";
}

// Records every call with the frame it happened in.
struct Recorder {
    // Entry i here belongs to entry i of frames; Add keeps the two the same length.
    std::vector<std::string> events;
    std::vector<int64_t> frames;
    void Add(const std::string& e) {
        events.push_back(e);
        frames.push_back(engine::Ctx().time.frameCount);
    }
    // nth counts down on a match alone, because && skips the decrement otherwise: nth = 1 passes
    // over the first match and returns the frame of the second. With too few matches the result is
    // -1.
    int64_t FrameOf(const std::string& e, int nth = 0) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == e && nth-- == 0) return frames[i];
        return -1;
    }
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
};

// A level ends here by frame count; CompleteLevel and FailLevel do nothing, and the outcome is
// whatever completes says.
struct ScriptedRule : GameCycles::IGameRule {
    Recorder* rec;
    int playFrames = 2;           // frames isPlayingLevel() stays true after StartLevel
    bool completes = true;        // the level ends as completed
    bool nextAllowed = true;      // canPlayNextLevel after the level
    int endGameAfterLevels = -1;  // isEndGame once this many levels have ended
    int levelsEnded = 0;
    bool playing = false;
    int64_t playEnd = 0;

    explicit ScriptedRule(Recorder* r) : rec(r) {}
    void Initialize() override { rec->Add("rule.Initialize"); }
    void SetupLevel(Models::ILevelModel* m) override { rec->Add("rule.Setup " + LevelName(m)); }
    void StartLevel() override {
        rec->Add("rule.Start");
        playing = true;
        // The first frame on which play is over. Started on frame 5 with playFrames = 2 this is 7,
        // so polls on frames 5 and 6 still find the level running.
        playEnd = engine::Ctx().time.frameCount + playFrames;
    }
    void CompleteLevel() override {}
    void FailLevel() override {}
    bool isPlayingLevel() const override {
        if (!playing) return false;
        if (engine::Ctx().time.frameCount < playEnd) return true;
        // The interface makes this method const, yet the poll that finds the level over has to
        // note it. Clearing playing keeps levelsEnded at one step per started level, however often
        // the cycle asks again.
        auto* self = const_cast<ScriptedRule*>(this);
        self->playing = false;
        self->levelsEnded++;
        return false;
    }
    bool isCompletedLevel() const override { return completes; }
    bool canPlayNextLevel() const override { return nextAllowed; }
    // The negative default switches the end of the game off. levelsEnded moves in isPlayingLevel,
    // so with a limit of 2 this turns true once the second level has been polled to its end.
    bool isEndGame() const override { return endGameAfterLevels >= 0 && levelsEnded >= endGameAfterLevels; }
};

struct ScriptedPresenter : GameCycles::IPresenter {
    Recorder* rec;
    std::set<int> failing;  // level ids whose setup reports an error
    int setupFrames = 1;
    GameCycles::IGameRule* rule = nullptr;
    std::vector<float> updates, fixedUpdates;
    int lateUpdates = 0;

    explicit ScriptedPresenter(Recorder* r) : rec(r) {}
    void Initialize(GameCycles::IGameRule* r) override {
        rule = r;
        rec->Add("Initialize");
    }
    void Dispose() override { rec->Add("Dispose"); }
    engine::StepRoutine CoSetupLevel(Models::ILevelModel* m, std::function<void()> onError) override {
        rec->Add("Setup " + LevelName(m));
        // The event is recorded before these waits and an error is reported after them, so a
        // failing setup takes as many frames as a good one.
        for (int i = 0; i < setupFrames; ++i) co_await engine::NextFrame{};
        auto* t = dynamic_cast<TestLevel*>(m);
        if (t && failing.count(t->id)) onError();
    }
    void DisposeLevel() override { rec->Add("DisposeLevel"); }
    engine::StepRoutine CoOnStartGame() override {
        rec->Add("StartGame");
        // Makes the function a coroutine although it waits for nothing.
        co_return;
    }
    engine::StepRoutine CoOnStartLevel() override {
        rec->Add("StartLevel");
        co_return;
    }
    engine::StepRoutine CoOnCompleteLevel() override {
        rec->Add("Complete");
        // The wait comes after the record, so the event carries the frame in which the ending
        // began.
        co_await engine::NextFrame{};
    }
    engine::StepRoutine CoOnFailLevel() override {
        rec->Add("Fail");
        co_await engine::NextFrame{};
    }
    void ManualUpdate(float dt) override { updates.push_back(dt); }
    void ManualFixedUpdate(float dt) override { fixedUpdates.push_back(dt); }
    void ManualLateUpdate() override { ++lateUpdates; }
};

// Member order matters: host needs ctx, and both doubles need rec. The cycle is given plain
// addresses of rule and presenter, so it is declared after them and destroyed before them.
struct GameCycleTest : ::testing::Test {
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("host")->AddComponent<Host>();
    Recorder rec;
    ScriptedRule rule{&rec};
    ScriptedPresenter presenter{&rec};
    std::unique_ptr<GameCycle> cycle;
    engine::RoutineHandle handle;

    // Ids follow the list order from 0, so L1 in an event is the second level. A count of 0 builds
    // an empty list.
    void Build(int levelCount) {
        std::vector<std::shared_ptr<Models::ILevelModel>> models;
        for (int i = 0; i < levelCount; ++i) models.push_back(std::make_shared<TestLevel>(i));
        cycle = std::make_unique<GameCycle>(&rule, &presenter, std::move(models));
    }
    void Run(int frames) {
        cycle->Initialize();
        // The routine runs at once up to its first wait, so the first events are recorded before
        // the loop has run a frame.
        handle = host->StartRoutine(cycle->CoPlay());
        loop.RunFrames(frames);
    }
    // Matches at the start of an event: "Setup " picks the presenter's setups and leaves out the
    // "rule.Setup" ones.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : rec.events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_F(GameCycleTest, ForwardsReachThePresenterOnlyAfterInitialize) {
    Build(1);
    // These early calls must be dropped and not kept for later, since exactly one update is
    // expected at the end.
    cycle->ManualUpdate();
    cycle->ManualFixedUpdate();
    cycle->ManualLateUpdate();
    EXPECT_TRUE(presenter.updates.empty());
    EXPECT_TRUE(presenter.fixedUpdates.empty());
    EXPECT_EQ(presenter.lateUpdates, 0);

    cycle->Initialize();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"rule.Initialize", "Initialize"}));
    EXPECT_EQ(presenter.rule, &rule);

    loop.RunFrames(1);
    // Differs from the 1/60 s frame time, so passing the wrong delta to the fixed update would be
    // noticed.
    ctx.time.fixedDeltaTime = 0.025f;
    cycle->ManualUpdate();
    cycle->ManualFixedUpdate();
    cycle->ManualLateUpdate();
    EXPECT_EQ(presenter.updates, (std::vector<float>{ctx.time.deltaTime}));
    EXPECT_FLOAT_EQ(ctx.time.deltaTime, 1.0f / 60.0f);
    EXPECT_EQ(presenter.fixedUpdates, (std::vector<float>{0.025f}));
    EXPECT_EQ(presenter.lateUpdates, 1);
}

TEST_F(GameCycleTest, OnePassRunsInOrderAndMovesOnThroughTheList) {
    Build(2);
    Run(40);
    // The last entry shows the list wrapping from its second level back to the first.
    const std::vector<std::string> firstPass{
        "rule.Initialize", "Initialize", "StartGame",    "rule.Setup L0", "Setup L0", "rule.Start",
        "StartLevel",      "Complete",   "DisposeLevel", "rule.Setup L1", "Setup L1", "rule.Start",
        "StartLevel",      "Complete",   "DisposeLevel", "rule.Setup L0"};
    ASSERT_GE(rec.events.size(), firstPass.size());
    EXPECT_EQ(std::vector<std::string>(rec.events.begin(), rec.events.begin() + firstPass.size()), firstPass);
    EXPECT_EQ(rec.Count("StartGame"), 1);
    EXPECT_EQ(rec.Count("Dispose"), 0);
    EXPECT_TRUE(handle.running());
}

TEST_F(GameCycleTest, PlayIsTestedRightAfterStartThenOncePerFrame) {
    Build(1);
    rule.playFrames = 3;
    Run(10);
    // Polls on the start frame F, on F+1 and on F+2 find the level running; the one on F+3 ends
    // it.
    EXPECT_EQ(rec.FrameOf("Complete"), rec.FrameOf("StartLevel") + 3);
}

TEST_F(GameCycleTest, NoPlayRightAfterStartGoesStraightToTheEnding) {
    Build(1);
    rule.playFrames = 0;
    Run(5);
    // Without this check two missing events would both give -1 and compare as equal.
    ASSERT_GE(rec.FrameOf("Complete"), 0);
    EXPECT_EQ(rec.FrameOf("Complete"), rec.FrameOf("rule.Start"));
}

TEST_F(GameCycleTest, SingleLevelIsSetUpAgainEveryPass) {
    Build(1);
    Run(30);
    auto setups = Only("Setup ");
    ASSERT_GE(setups.size(), 3u);
    for (auto& s : setups) EXPECT_EQ(s, "Setup L0");
}

TEST_F(GameCycleTest, NoNextLevelRepeatsTheLevelAndFailureRunsTheFailRoutine) {
    Build(3);
    // With three levels in the list, repeated setups of L0 come from this refusal and not from
    // wrapping around.
    rule.nextAllowed = false;
    rule.completes = false;
    Run(30);
    auto setups = Only("Setup ");
    ASSERT_GE(setups.size(), 3u);
    for (auto& s : setups) EXPECT_EQ(s, "Setup L0");
    EXPECT_EQ(rec.Count("Complete"), 0);
    EXPECT_GE(rec.Count("Fail"), 2);
}

TEST_F(GameCycleTest, FailedSetupIsDisposedAndSkipped) {
    Build(3);
    // Level 1 gets its DisposeLevel without a rule.Start, and level 2 follows with no second try.
    presenter.failing = {1};
    Run(30);
    const std::vector<std::string> expected{
        "rule.Setup L0", "Setup L0", "rule.Start",   "StartLevel",    "Complete", "DisposeLevel",
        "rule.Setup L1", "Setup L1", "DisposeLevel", "rule.Setup L2", "Setup L2", "rule.Start",
        "StartLevel",    "Complete", "DisposeLevel", "rule.Setup L0"};
    // Skips rule.Initialize, Initialize and StartGame, which come before the first setup.
    std::vector<std::string> got(rec.events.begin() + 3, rec.events.end());
    ASSERT_GE(got.size(), expected.size());
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
}

TEST_F(GameCycleTest, EverySetupFailingStopsAfterOnePassAndSaysSoOnce) {
    ctx.log.SetMuted(true);
    Build(3);
    presenter.failing = {0, 1, 2};
    presenter.setupFrames = 2;
    Run(30);
    EXPECT_EQ(Only("Setup "), (std::vector<std::string>{"Setup L0", "Setup L1", "Setup L2"}));
    EXPECT_EQ(rec.Count("rule.Start"), 0);
    EXPECT_EQ(rec.Count("DisposeLevel"), 3);
    // Each setup routine is waited for.
    std::vector<int64_t> setupFrames;
    for (size_t i = 0; i < rec.events.size(); ++i)
        if (rec.events[i].rfind("Setup ", 0) == 0) setupFrames.push_back(rec.frames[i]);
    for (size_t i = 1; i < setupFrames.size(); ++i)
        EXPECT_EQ(setupFrames[i] - setupFrames[i - 1], 2) << "pass " << i;
    EXPECT_TRUE(cycle->nothingToPlay());
    EXPECT_FALSE(handle.running());
    auto texts = ctx.log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "[GameCycle] No level of the list could be set up; nothing to play"),
              1);
}

TEST_F(GameCycleTest, AFailingRunShorterThanThePassGoesOn) {
    // Levels 1 and 2 fail, level 0 plays: two failures in a row never stop a list of three.
    Build(3);
    // A plain total of failures would reach three in the second pass. The run goes on because
    // level 0 plays in between and breaks the row.
    presenter.failing = {1, 2};
    Run(40);
    EXPECT_FALSE(cycle->nothingToPlay());
    EXPECT_TRUE(handle.running());
    EXPECT_GE(rec.Count("StartLevel"), 2);
}

TEST_F(GameCycleTest, EndOfGameDisposesThePresenterAndEndsTheRun) {
    Build(2);
    rule.endGameAfterLevels = 2;
    Run(30);
    EXPECT_EQ(rec.Count("Complete"), 2);
    EXPECT_EQ(rec.events.back(), "Dispose");
    EXPECT_EQ(rec.Count("Dispose"), 1);
    EXPECT_FALSE(handle.running());

    // A new run starts again at the first level with the start-of-game routine.
    rule.levelsEnded = 0;
    // One ended level now ends the run, so the last recorded setup is also the first one of the
    // second run.
    rule.endGameAfterLevels = 1;
    // Started by hand because Run would call Initialize a second time; the same cycle object is
    // reused.
    handle = host->StartRoutine(cycle->CoPlay());
    loop.RunFrames(10);
    EXPECT_EQ(rec.Count("StartGame"), 2);
    EXPECT_EQ(Only("Setup ").back(), "Setup L0");
    EXPECT_FALSE(handle.running());
}

TEST_F(GameCycleTest, EmptyLevelListSaysSoAndEnds) {
    ctx.log.SetMuted(true);
    Build(0);
    Run(5);
    EXPECT_TRUE(ctx.log.Contains("[GameCycle] The level list is empty; nothing to play"));
    EXPECT_TRUE(Only("rule.Setup").empty());
    EXPECT_TRUE(cycle->nothingToPlay());
    EXPECT_FALSE(handle.running());
}
