// Which effect each game event plays, on the real effect files and a recording output.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingOutput.h"
#include "engine/core/EngineContext.h"
#include "game/sound/GameSounds.h"

using namespace engine;
using Op = ArithmeticRule::Operation;

namespace {

struct GameSoundsTest : ::testing::Test {
    EngineContext ctx{1};
    AudioSystem* audio = nullptr;
    RecordingOutput* rec = nullptr;
    std::unique_ptr<GameSounds> sounds;

    GameSoundsTest() {
        ctx.MakeCurrent();
        audio = &ctx.audio();
        audio->SetOutput(std::make_unique<RecordingOutput>(), ctx.log);
        rec = audio->recording();
        sounds = std::make_unique<GameSounds>();
    }
    // Lets a second pass: every effect's minimum interval is over.
    void Wait(double seconds = 1.0) { audio->output().Advance(seconds); }
    std::vector<std::string> Started() {
        Wait(0.02);
        return rec->StartedClips();
    }
    const AudioEvent& Last() { return rec->events().back(); }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(GameSoundsTest, GatesRiseForPlusAndTimesAndFallForMinusAndDivide) {
    struct Case {
        Op op;
        bool user;
        const char* effect;
        float gain;
    };
    const Case cases[] = {
        {Op::Addition, true, "Audio/GateUp", 1.0f},
        {Op::Multiplication, true, "Audio/GateUp", 1.0f},
        {Op::Subtraction, true, "Audio/GateDown", 1.0f},
        {Op::Division, false, "Audio/GateDown", GameSounds::kOpponentGain},
        {Op::Multiplication, false, "Audio/GateUp", GameSounds::kOpponentGain},
    };
    for (const Case& k : cases) {
        rec->Clear();
        sounds->GatePassed(k.op, k.user);
        ASSERT_EQ(Started(), Names{k.effect});
        // Each start may be a little quieter than the event's gain, by at most the effect's spread.
        const float spread = audio->mixer().clip(audio->Load(k.effect))->gainSpread;
        EXPECT_LE(Last().gain, k.gain * 1.0001f);
        EXPECT_GE(Last().gain, k.gain * (1 - spread) * 0.9999f);
        Wait();
    }
    rec->Clear();
    sounds->GatePassed(Op::None, true);
    EXPECT_TRUE(Started().empty());
}

TEST_F(GameSoundsTest, PullRisesWithItsLengthAndTheFlingFollowsItsStrength) {
    sounds->StartPull();
    // Growing by small steps: a stretch at each quarter unit, each higher than the last.
    for (float length = 0.05f; length <= 2.0f; length += 0.05f) {
        sounds->Pull(length);
        Wait(0.05);
    }
    auto pulls = rec->events();
    ASSERT_EQ(rec->StartedClips().size(), 7u);  // at 0.25, 0.5, ... 1.75
    for (size_t i = 1; i < pulls.size(); ++i) EXPECT_GT(pulls[i].pitch, pulls[i - 1].pitch);
    // Pulling back in, then out again to where it was, is quiet until it goes further.
    size_t before = rec->events().size();
    sounds->Pull(1.0f);
    Wait(0.05);
    sounds->Pull(1.9f);
    Wait(0.05);
    EXPECT_EQ(rec->events().size(), before + 1);

    rec->Clear();
    sounds->Fling(0.01f);  // a tap, not a fling
    sounds->Fling(0.3f);
    Wait(0.5);
    sounds->Fling(1.0f);
    ASSERT_EQ(Started(), (Names{"Audio/Fling", "Audio/Fling"}));
    EXPECT_LT(rec->events()[0].gain, rec->events()[1].gain);
    EXPECT_LT(rec->events()[0].pitch, rec->events()[1].pitch);
}

TEST_F(GameSoundsTest, RankingTimerResultAndBumps) {
    sounds->RankingSorted(0, 3);  // the first ranking of a level
    sounds->RankingSorted(3, 3);
    sounds->RankingSorted(2, 4);
    EXPECT_TRUE(Started().empty());
    sounds->RankingSorted(3, 1);
    EXPECT_EQ(Started(), Names{"Audio/RankUp"});

    rec->Clear();
    // Shown once per physics step: a tick when the last five seconds change, none after.
    for (int s : {7, 6, 6, 5, 5, 5, 4, 3, 3, 2, 1, 0, 0}) {
        sounds->TimerShows(s);
        Wait(0.4);
    }
    EXPECT_EQ(Started(), Names(5, "Audio/TimerTick"));
    for (size_t i = 1; i < rec->events().size(); ++i)
        EXPECT_GT(rec->events()[i].pitch, rec->events()[i - 1].pitch);

    rec->Clear();
    sounds->Result(true);
    Wait(2);
    sounds->Result(false);
    sounds->BallsCollided(0.3f);  // resting contact
    Wait(0.1);
    sounds->BallsCollided(4);
    Wait(0.1);
    sounds->BallsCollided(30);
    EXPECT_EQ(Started(), (Names{"Audio/Win", "Audio/Lose", "Audio/Bump", "Audio/Bump"}));
    EXPECT_LT(rec->events()[2].gain, rec->events()[3].gain);
}
