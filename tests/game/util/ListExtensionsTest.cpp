/*
 * Checks the sequence helpers of ListExtensions: pairing, shuffling, random picks, chunking and
 * ordered selections. Apart from Random, which returns a value at once, the helpers return lazy
 * sequences that do no work until something walks them, and ToList is the usual way to force that
 * walk here. The random helpers take no generator argument; they draw from the one seeded by the
 * engine context, so a context has to exist before they are used.
 */
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "game/util/ListExtensions.h"

namespace {

using Words = std::vector<std::string>;

// Turns each selection into a string so that expected results can be written as words. An empty
// selection becomes "", which keeps one empty selection distinct from no selection.
std::vector<std::string> Joined(const LazySequence<std::vector<char>>& perms) {
    std::vector<std::string> out;
    for (const auto& p : perms) out.emplace_back(p.begin(), p.end());
    return out;
}

// A source that counts how often it is walked.
struct CountingSource {
    std::vector<int> items;
    // Mutable because begin() is const yet has to count; a walk is one call of begin(), so a
    // helper that peeked at the source first would count twice.
    mutable int walks = 0;
    auto begin() const {
        ++walks;
        return items.begin();
    }
    auto end() const { return items.end(); }
};

// The tests never name ctx, but its seed of 3 fixes what Shuffle and Random draw, which makes
// their results repeatable from run to run.
struct ListExtensionsTest : ::testing::Test {
    engine::EngineContext ctx{3};
};

}  // namespace

TEST_F(ListExtensionsTest, ZipPairStopsAtTheShorterSequence) {
    const Words names{"a", "b", "c"};
    const std::vector<int> players{1, 2, 3, 4, 5};
    auto ab = ListExtensions::ToList(ListExtensions::ZipPair(names, players));
    ASSERT_EQ(ab.size(), 3u);
    EXPECT_EQ(ab[2], (std::pair<std::string, int>{"c", 3}));
    auto ba = ListExtensions::ToList(ListExtensions::ZipPair(players, names));
    ASSERT_EQ(ba.size(), 3u);
    EXPECT_EQ(ba[0], (std::pair<int, std::string>{1, "a"}));
    const std::list<int> other{7, 8};
    EXPECT_EQ(ListExtensions::ToList(ListExtensions::ZipPair(players, other)),
              (std::vector<std::pair<int, int>>{{1, 7}, {2, 8}}));
    EXPECT_TRUE(ListExtensions::ToList(ListExtensions::ZipPair(std::vector<int>{}, players)).empty());
}

TEST_F(ListExtensionsTest, ResultsAreLazyAndReadTheSourceOnEveryWalk) {
    // A named source is referred to, not copied: a copy would leave src.walks at 0 and miss the
    // element pushed later. The source must therefore outlive the sequences made from it.
    CountingSource src{{1, 2, 3, 4}};
    auto shuffled = ListExtensions::Shuffle(src);
    auto split = ListExtensions::Split(src, 2);
    auto perms = ListExtensions::Perm(src, 1);
    auto zipped = ListExtensions::ZipPair(src, src);
    EXPECT_EQ(src.walks, 0);
    ListExtensions::ToList(shuffled);
    ListExtensions::ToList(split);
    ListExtensions::ToList(perms);
    EXPECT_EQ(src.walks, 3);
    src.items.push_back(5);
    // Five elements in chunks of 2 give {1, 2}, {3, 4}, {5}; the four seen by the earlier walk
    // gave only two chunks.
    EXPECT_EQ(ListExtensions::ToList(split).size(), 3u);  // sees the new element
    EXPECT_EQ(ListExtensions::ToList(zipped).size(), 5u);
}

TEST_F(ListExtensionsTest, ShuffleKeepsTheElementsAndEachWalkDrawsANewOrder) {
    std::vector<int> src(20);
    for (int i = 0; i < 20; ++i) src[size_t(i)] = i;
    auto shuffled = ListExtensions::Shuffle(src);
    auto first = ListExtensions::ToList(shuffled);
    auto second = ListExtensions::ToList(shuffled);
    EXPECT_NE(first, second);
    EXPECT_NE(first, src);
    // Sorting undoes the shuffle, so equality with the ascending src proves that no element was
    // lost or repeated.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, src);
    EXPECT_TRUE(ListExtensions::ToList(ListExtensions::Shuffle(std::vector<int>{})).empty());
}

TEST_F(ListExtensionsTest, ShuffleOfATemporaryKeepsItsSource) {
    // The temporary vector dies at the end of this statement, before the walk below, so the
    // sequence has to own its elements instead of referring to them.
    auto shuffled = ListExtensions::Shuffle(Words{"x", "y", "z"});
    auto got = ListExtensions::ToList(shuffled);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Words{"x", "y", "z"}));
}

TEST_F(ListExtensionsTest, ShuffleIsReproducibleFromTheSeed) {
    const std::vector<int> src{1, 2, 3, 4, 5, 6, 7, 8};
    auto a = ListExtensions::ToList(ListExtensions::Shuffle(src));
    // A new context with the same seed restarts the random draws. Without it the second shuffle
    // would continue the first one's draws and give another order.
    engine::EngineContext again{3};
    auto b = ListExtensions::ToList(ListExtensions::Shuffle(src));
    EXPECT_EQ(a, b);
}

TEST_F(ListExtensionsTest, RandomPicksUniformlyOrGivesTheDefault) {
    EXPECT_EQ(ListExtensions::Random(std::vector<int>{}), 0);
    EXPECT_EQ(ListExtensions::Random(Words{}), "");
    const std::array<int, 3> arr{4, 5, 6};
    std::set<int> seen;
    // With uniform picks, 60 draws miss one of the three values less than once in a billion runs.
    for (int i = 0; i < 60; ++i) seen.insert(ListExtensions::Random(arr));
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
    EXPECT_EQ(ListExtensions::Random(std::vector<int>{9}), 9);
}

TEST_F(ListExtensionsTest, SplitMakesChunksWithTheRemainderLast) {
    const std::vector<int> seven{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(ListExtensions::ToList(ListExtensions::Split(seven, 3)),
              (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    EXPECT_EQ(ListExtensions::ToList(ListExtensions::Split(seven, 7)),
              (std::vector<std::vector<int>>{seven}));
    EXPECT_EQ(ListExtensions::ToList(ListExtensions::Split(seven, 10)),
              (std::vector<std::vector<int>>{seven}));
    EXPECT_TRUE(ListExtensions::ToList(ListExtensions::Split(std::vector<int>{}, 3)).empty());
    // A chunk size of zero or less gives an empty sequence, not an error or an endless walk.
    EXPECT_TRUE(ListExtensions::ToList(ListExtensions::Split(seven, 0)).empty());
    EXPECT_TRUE(ListExtensions::ToList(ListExtensions::Split(seven, -2)).empty());
}

TEST_F(ListExtensionsTest, PermListsOrderedSelectionsByPosition) {
    const std::vector<char> abc{'a', 'b', 'c'};
    EXPECT_EQ(Joined(ListExtensions::Perm(abc)), (Words{"abc", "acb", "bac", "bca", "cab", "cba"}));
    // Taking 2 of 3 gives 3 * 2 = 6 selections, in the order of the source positions and not of
    // the values.
    EXPECT_EQ(Joined(ListExtensions::Perm(abc, 2)), (Words{"ab", "ac", "ba", "bc", "ca", "cb"}));
    // There is exactly one way to take nothing, so a count of 0 gives one empty selection, while a
    // count above the length or below zero gives none.
    EXPECT_EQ(Joined(ListExtensions::Perm(abc, 0)), (Words{""}));
    EXPECT_TRUE(Joined(ListExtensions::Perm(abc, 4)).empty());
    EXPECT_TRUE(Joined(ListExtensions::Perm(abc, -1)).empty());
    // Elements are told apart by position, so equal values are not merged: two 'x' give 2! = 2
    // identical results.
    EXPECT_EQ(Joined(ListExtensions::Perm(std::vector<char>{'x', 'x'})), (Words{"xx", "xx"}));
    EXPECT_EQ(Joined(ListExtensions::Perm(std::vector<char>{})), (Words{""}));
}

TEST_F(ListExtensionsTest, OperationsChainOnLazyResults) {
    const std::vector<int> src{1, 2, 3, 4, 5};
    // Split takes another lazy sequence as its source. The order is random, so only the sizes are
    // checked: 5 elements make chunks of 2, 2 and 1.
    auto chunks = ListExtensions::ToList(ListExtensions::Split(ListExtensions::Shuffle(src), 2));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].size(), 1u);
}
