/*
 * Checks the ranges and repeatability of Random, and that making guids doesn't disturb a context's
 * own random sequence. The seeds are fixed, so each run draws the same numbers.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Guid.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Random, WholeNumberRangesExcludeTheirUpperEnd) {
    Random r(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
    }
    // Two thousand draws over five values make a missing one practically impossible, so a gap
    // means a wrong range.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(r.Range(4, 4), 4);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(r.Range(5, 1), 5);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Range(7, 8), 7);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    Random r(9);
    // Each starts at the opposite end, so the first draw replaces both unless it lies exactly on
    // an end.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.value();
        lo = std::min(lo, v), hi = std::max(hi, v);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_LT(lo, 1e-3f);
    EXPECT_GT(hi, 1 - 1e-3f);
    for (int i = 0; i < 1000; ++i) {
        float v = r.Range(-3.0f, -1.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, -1.0f);
    }
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
    a.Seed(42);
    Random fresh(42);
    EXPECT_EQ(a.NextU64(), fresh.NextU64());
}

TEST(Guid, NewGuidsComeFromTheirOwnGenerator) {
    std::vector<Guid> made;
    float drawAfterGuids;
    {
        // The inner scope ends this context before the next one starts from the same seed; the
        // draw is taken after 50 guids to show any shift.
        EngineContext ctx{5};
        for (int i = 0; i < 50; ++i) made.push_back(Guid::NewGuid());
        drawAfterGuids = ctx.random.value();
    }
    EXPECT_EQ(std::set<Guid>(made.begin(), made.end()).size(), 50u);
    for (const Guid& g : made) EXPECT_FALSE(g.isEmpty());

    EngineContext ctx{5};
    EXPECT_EQ(ctx.random.value(), drawAfterGuids) << "making guids must not shift the game's draws";
    EXPECT_EQ(Guid::NewGuid(), made[0]) << "the same seed gives the same guids";
    const std::string text = made[0].ToString();
    EXPECT_EQ(text.size(), 36u);
    // Character 14 is the version digit of the standard text form; 4 marks a random guid.
    EXPECT_EQ(text[14], '4');
    EXPECT_EQ(text[8], '-');
}
