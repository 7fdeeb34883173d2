/*
 * Runs tween sequences through a frame loop and checks when each member starts, ends or stops. The
 * fixture builds linear 0 to 1 tweens that write their first setter call and their completion,
 * with the frame number, into one shared list, so a whole timeline can be compared as a list of
 * strings. A test builds its sequence, runs frames, then reads the list and the captured floats.
 * Frames count from 1 and last 1/60 s, so a time of 0.5 s falls on frame 30.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct SequenceFixture : ::testing::Test {
    // Declared before the loop because members are built in this order and the loop is constructed
    // from the context.
    EngineContext ctx{3};
    FrameLoop loop{ctx};
    std::vector<std::string> events;

    // A linear tween that records when it starts moving and when it completes.
    Tween Member(const std::string& name, float seconds, float* out = nullptr) {
        // The setter runs long after this function has returned, so the flag is shared on the
        // heap. Copies of the lambda then see the same flag, and the start is logged once.
        auto started = std::make_shared<bool>(false);
        // The out pointer is kept by the setter, so the float it names has to live as long as
        // frames are run.
        Tween t = Tweens::Float(0, 1, seconds, [this, name, out, started](float v) {
            // A start is the first time a value is applied, not the moment the member was placed
            // in a sequence.
            if (!*started) events.push_back(name + " start @" + std::to_string(ctx.time.frameCount));
            *started = true;
            if (out) *out = v;
        });
        t.SetEase(Ease::Linear).OnComplete([this, name] {
            events.push_back(name + " end @" + std::to_string(ctx.time.frameCount));
        });
        return t;
    }
};

}  // namespace

TEST_F(SequenceFixture, AppendAndJoinPlaceMembersOnOneTimeline) {
    float a = 0, b = 0, c = 0;
    Sequence s = Tweens::NewSequence();
    // Join puts b where a begins and Append puts c behind the longest member so far: a runs 0 to
    // 0.5 s, b 0 to 1.0 s and c 1.0 to 1.5 s, which gives the duration of 1.5 s.
    s.Append(Member("a", 0.5f, &a)).Join(Member("b", 1.0f, &b)).Append(Member("c", 0.5f, &c));
    s.OnComplete([this] { events.push_back("seq end @" + std::to_string(ctx.time.frameCount)); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    loop.RunFrames(30);
    EXPECT_FLOAT_EQ(a, 1);
    // Thirty frames are 0.5 s, half of b's single second, while c has not begun.
    EXPECT_NEAR(b, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(c, 0);
    loop.RunFrames(60);
    // At a shared boundary the ending member is logged before the starting one: frame 60 is 1.0 s,
    // the end of b and the start of c. The sequence reports its own end after its last member's.
    EXPECT_EQ(events, (std::vector<std::string>{"a start @1", "b start @1", "a end @30", "b end @60",
                                                "c start @60", "c end @90", "seq end @90"}));
    EXPECT_TRUE(s.IsComplete());
    // Neither the finished sequence nor its members stay behind in the manager.
    EXPECT_EQ(ctx.tweens().activeCount(), 0u);
}

TEST_F(SequenceFixture, MembersAreDrivenOnlyByTheirSequence) {
    float a = 0;
    Sequence s = Tweens::NewSequence();
    // The interval holds a back until 0.5 s, which is frame 30. Had it run on its own from the
    // first frame, it would stand near 0.97 after 29 frames.
    s.AppendInterval(0.5f).Append(Member("a", 0.5f, &a));
    loop.RunFrames(29);
    EXPECT_FLOAT_EQ(a, 0) << "a member does not run on its own";
    loop.RunFrames(31);
    EXPECT_FLOAT_EQ(a, 1);
}

TEST_F(SequenceFixture, ZeroLengthMembersAndCallbacksFireOnTheFirstUpdate) {
    // The shape of a reorder animation whose order did not change.
    Sequence s = Tweens::NewSequence();
    // All the members sit at time 0 with no length, so one frame has to carry the sequence from
    // start to end.
    s.Append(Tweens::Float(0, 0, 0, [](float) {}));
    s.Join(Member("x", 0));
    s.Join(Member("y", 0));
    s.AppendCallback([this] { events.push_back("callback"); });
    s.OnComplete([this] { events.push_back("seq end"); });
    loop.RunFrames(1);
    // Members at the same time run in the order they were added, and x finishes before y starts.
    // The callback follows both, and the sequence's completion comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"x start @1", "x end @1", "y start @1", "y end @1",
                                                "callback", "seq end"}));
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceFixture, InsertAndIntervalsAndCallbacksInOrder) {
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.25f);
    s.AppendCallback([this] { events.push_back("cb @" + std::to_string(ctx.time.frameCount)); });
    // Insert takes a time on the sequence's own line, not an offset from its end at 0.25 s. The
    // member covers 0.5 to 0.75 s, so it stretches the duration to 0.75 s and leaves a gap after
    // the callback.
    s.Insert(0.5f, Member("late", 0.25f));
    loop.RunFrames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"cb @15", "late start @30", "late end @45"}));
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
}

TEST_F(SequenceFixture, KillWithoutCompletingStopsEveryMemberWhereItStands) {
    float a = 0, b = 0;
    Tween ma = Member("a", 1, &a);
    Tween mb = Member("b", 1, &b);
    Sequence inner = Tweens::NewSequence();
    // Nesting mb one level deeper checks that a kill is passed on through an inner sequence as
    // well as to direct members.
    inner.Append(mb);
    Sequence s = Tweens::NewSequence();
    s.Append(ma).Join(inner);
    loop.RunFrames(30);
    s.Kill(false);
    EXPECT_FALSE(ma.IsActive());
    EXPECT_FALSE(mb.IsActive());
    EXPECT_FALSE(inner.IsActive());
    loop.RunFrames(60);
    // Both stood at 30 of 60 frames when killed, and the 60 further frames must not move them.
    EXPECT_NEAR(a, 0.5f, 1e-3);
    EXPECT_NEAR(b, 0.5f, 1e-3);
    EXPECT_EQ(events.size(), 2u);  // only the two starts
}

TEST_F(SequenceFixture, KillCompletingPlaysEveryMemberToItsEnd) {
    float a = 0, c = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Member("a", 1, &a))
        .AppendCallback([this] { events.push_back("cb"); })
        .Append(Member("c", 1, &c));
    int done = 0;
    s.OnComplete([&] { ++done; });
    loop.RunFrames(10);
    // Only 10 frames have run, so the kill must play the rest of a, the callback and all of c at
    // once. The frame count does not move meanwhile, hence the @10 on each of those events.
    s.Kill(true);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"a start @1", "a end @10", "cb", "c start @10", "c end @10"}));
}

TEST_F(SequenceFixture, KillingOneMemberLeavesTheOthersRunning) {
    float a = 0, b = 0;
    Tween ma = Member("a", 1, &a);
    Sequence s = Tweens::NewSequence();
    s.Append(ma).Join(Member("b", 1, &b));
    loop.RunFrames(15);
    // Killing without an argument leaves the value where it stands: 15 of 60 frames is 0.25.
    ma.Kill();
    loop.RunFrames(45);
    EXPECT_NEAR(a, 0.25f, 1e-3);
    EXPECT_FLOAT_EQ(b, 1);
    // A member that died early does not keep its sequence from completing once the others are
    // done.
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceFixture, LinkedMemberDiesWithItsObject) {
    SceneObject* o = ctx.scene().CreateObject("plate");
    float a = 0, b = 0;
    Tween ma = Member("a", 1, &a);
    ma.SetLink(o);
    Sequence s = Tweens::NewSequence();
    s.Append(ma).Join(Member("b", 1, &b));
    loop.RunFrames(15);
    // The member ends through its link here, with no call to Kill, and b must still run out its
    // second.
    ctx.scene().Destroy(o);
    loop.RunFrames(45);
    EXPECT_NEAR(a, 0.25f, 1e-3);
    EXPECT_FLOAT_EQ(b, 1);
    // Frame 60 is where a would have completed had it lived.
    EXPECT_EQ(std::count(events.begin(), events.end(), "a end @60"), 0);
}
