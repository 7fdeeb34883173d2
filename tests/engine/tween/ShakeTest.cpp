/*
 * Checks a random position shake by recording an object's path frame by frame and measuring it.
 * Each run builds its own engine context from a seed, so two runs share no state and differ only
 * by their arguments. The recorded path goes on for a few frames past the end of the shake, which
 * lets the tests look at both the motion and the resting place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Runs a shake on a fresh object at `start` and returns its local positions frame by frame.
std::vector<Vector3> RunShake(uint64_t seed, float duration, Vector3 strength, int vibrato, float randomness,
                              bool snapping, bool fadeOut, int drawsBefore = 0) {
    // The seed fixes the generator that the shake draws from, so equal arguments give equal paths.
    EngineContext ctx{seed};
    FrameLoop loop{ctx};
    // Throwing away draws moves the generator on without touching the seed, which is how a caller
    // shows that the shake uses this same generator.
    for (int i = 0; i < drawsBefore; ++i) ctx.random.value();
    SceneObject* o = ctx.scene().CreateObject("shakeRoot");
    o->transform().SetLocalPosition({1, 2, 3});
    Tween t =
        Tweens::ShakePosition(o->transform(), duration, strength, vibrato, randomness, snapping, fadeOut);
    std::vector<Vector3> path;
    // Five frames more than the shake needs: 0.25 s gives 15 + 5 = 20 positions, and the last ones
    // are taken after it has completed.
    int frames = static_cast<int>(std::lround(duration * 60)) + 5;
    for (int i = 0; i < frames; ++i) {
        loop.RunFrames(1);
        path.push_back(o->transform().localPosition());
    }
    EXPECT_TRUE(t.IsComplete());
    return path;
}

float Distance(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b);
}

}  // namespace

TEST(ShakePosition, EndsExactlyWhereItStartedAndStaysWithinTheStrength) {
    const Vector3 start{1, 2, 3};
    auto path = RunShake(11, 0.25f, {0, 0, 2}, 10, 90, false, true);
    // Compared exactly, not nearly: the shake must put back the start position itself, without
    // leftover rounding error.
    EXPECT_EQ(path.back().x, start.x);
    EXPECT_EQ(path.back().y, start.y);
    EXPECT_EQ(path.back().z, start.z);
    float farthest = 0;
    for (auto& p : path) {
        farthest = std::max(farthest, Distance(p, start));
        EXPECT_FLOAT_EQ(p.x, start.x) << "a strength along z moves z only";
        EXPECT_FLOAT_EQ(p.y, start.y);
    }
    EXPECT_GT(farthest, 0.0f);
    // The strength vector is 2 long, and the small margin only absorbs float rounding.
    EXPECT_LE(farthest, 2.0f + 1e-4f);
}

TEST(ShakePosition, SameSeedSamePathAndItDrawsFromTheSharedGenerator) {
    auto a = RunShake(5, 0.5f, {1, 1, 1}, 10, 90, false, true);
    auto b = RunShake(5, 0.5f, {1, 1, 1}, 10, 90, false, true);
    // Same seed, but one number is drawn first, so the shake sees a shifted series.
    auto shifted = RunShake(5, 0.5f, {1, 1, 1}, 10, 90, false, true, 1);
    ASSERT_EQ(a.size(), b.size());
    float diff = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(Distance(a[i], b[i]), 0.0f);
        // Summed over the whole path, because single frames, such as those after the end, may
        // agree by design.
        diff += Distance(a[i], shifted[i]);
    }
    EXPECT_GT(diff, 0.01f);
}

TEST(ShakePosition, VibratoSetsHowOftenItTurns) {
    // With no randomness every jolt points straight back: count the turns of the x motion.
    auto turns = [](int vibrato) {
        auto path = RunShake(2, 1.0f, {1, 0, 0}, vibrato, 0, false, false);
        int n = 0;
        float prevDelta = 0;
        // The object's x starts at 1, so the first difference measures the first real movement.
        float prev = 1;
        for (auto& p : path) {
            float d = p.x - prev;
            // A turn is a change of sign between two movements. The deltas 0.2, 0, -0.1 count as
            // one turn, because the zero leaves the 0.2 in place for the next comparison.
            if (d * prevDelta < 0) ++n;
            if (d != 0) prevDelta = d;
            prev = p.x;
        }
        return n;
    };
    EXPECT_EQ(turns(4), 4);
    EXPECT_EQ(turns(10), 10);
}

TEST(ShakePosition, FadeOutShrinksTheJoltsAndSnappingRounds) {
    auto faded = RunShake(9, 1.0f, {4, 0, 0}, 6, 0, false, true);
    auto early = 0.0f, late = 0.0f;
    // Entry i is frame i + 1, so this takes the peak of frames 1 to 20, and the next loop that of
    // frames 41 to 65. Subtracting 1 leaves the offset from the start's x.
    for (size_t i = 0; i < 20; ++i) early = std::max(early, std::fabs(faded[i].x - 1));
    for (size_t i = 40; i < faded.size(); ++i) late = std::max(late, std::fabs(faded[i].x - 1));
    EXPECT_LT(late, early * 0.6f);

    // The start {1, 2, 3} is whole already, so whole offsets must give whole positions in every
    // frame, including those after the end.
    auto snapped = RunShake(9, 0.5f, {3, 3, 3}, 10, 90, true, true);
    for (auto& p : snapped) {
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        EXPECT_EQ(p.z, std::round(p.z));
    }
}
