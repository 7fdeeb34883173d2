// The layout of the floating texts on small fixtures: close labels stack instead of merging,
// labels at an edge come whole inside the screen, labels under the top UI come out from under
// it, and the same scene gives the same layout whatever order it is given in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/views/LabelLayout.h"

using engine::Rect;

namespace {

const Rect kScreen(8, 8, 524, 944);  // 540 x 960 less a margin of 8

void ExpectApartAndInside(const std::vector<Rect>& placed, const std::vector<Rect>& kept,
                          const Rect& screen) {
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(LabelLayout::Inside(placed[i], screen)) << i;
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(LabelLayout::Overlap(placed[i], placed[j])) << i << "," << j;
        for (const Rect& k : kept) EXPECT_FALSE(LabelLayout::Overlap(placed[i], k)) << i;
    }
}

}  // namespace

TEST(LabelLayout, OverlapAndInsideTreatTouchingEdgesAsApart) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(LabelLayout::Overlap(a, Rect(9, 9, 10, 10)));
    EXPECT_FALSE(LabelLayout::Overlap(a, Rect(10, 0, 10, 10)));
    EXPECT_FALSE(LabelLayout::Overlap(a, Rect(0, 10, 10, 10)));
    EXPECT_TRUE(LabelLayout::Inside(a, a));
    EXPECT_FALSE(LabelLayout::Inside(Rect(-1, 0, 10, 10), a));
}

TEST(LabelLayout, ALabelThatFitsStaysWhereItWants) {
    LabelLayout layout(kScreen, 4);
    layout.KeepClear(Rect(400, 880, 120, 60));
    const Rect wanted(200, 300, 80, 60);
    EXPECT_EQ(layout.Place({{wanted, 0}}).front(), wanted);
}

TEST(LabelLayout, CloseLabelsStackAndTheLowestKeepsItsPlace) {
    struct Case {
        const char* what;
        std::vector<Rect> wanted;
    };
    // Six balls at one point; six a little apart in a row; two side by side ("Mat"/"Bob").
    std::vector<Rect> same(6, Rect(230, 400, 80, 60));
    std::vector<Rect> row;
    for (int i = 0; i < 6; ++i) row.push_back(Rect(200 + 12.0f * i, 400 + 5.0f * i, 80, 60));
    for (const Case& c : {Case{"one point", same}, Case{"a row", row},
                          Case{"side by side", {Rect(200, 400, 80, 60), Rect(250, 400, 80, 60)}}}) {
        SCOPED_TRACE(c.what);
        std::vector<LabelLayout::Label> labels;
        for (size_t i = 0; i < c.wanted.size(); ++i) labels.push_back({c.wanted[i], int(i)});
        LabelLayout layout(kScreen, 4);
        const auto placed = layout.Place(labels);
        ASSERT_EQ(placed.size(), c.wanted.size());
        ExpectApartAndInside(placed, {}, kScreen);
        EXPECT_EQ(placed[0], c.wanted[0]) << "the lowest, first by index, is not moved";
        // They stay near their balls: a label's width sideways, two heights up or down at most.
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_LE(std::abs(placed[i].x - c.wanted[i].x), 84 + 1e-3f) << i;
            EXPECT_LE(std::abs(placed[i].y - c.wanted[i].y), 2 * 64 + 1e-3f) << i;
        }
        // Two side by side stack: one goes over the other.
        if (placed.size() == 2) {
            EXPECT_EQ(placed[1].x, c.wanted[1].x);
            EXPECT_EQ(placed[1].y, c.wanted[1].y + 64);
        }
    }
}

TEST(LabelLayout, LabelsComeWholeInsideTheScreenAndOutFromUnderTheTopUi) {
    const Rect timer(416, 884, 116, 52), plate(8, 880, 166, 36), button(460, 800, 72, 72);
    struct Case {
        const char* what;
        Rect wanted;
    };
    for (const Case& c : {Case{"past the left edge", Rect(-30, 300, 80, 60)},
                          {"past the right edge", Rect(500, 300, 80, 60)},
                          {"below the screen", Rect(200, -20, 80, 60)},
                          {"above the screen", Rect(200, 950, 80, 60)},
                          {"over the timer", Rect(430, 860, 80, 60)},
                          {"over the button", Rect(450, 790, 80, 60)},
                          {"over a plate", Rect(40, 870, 80, 60)},
                          {"bigger than the screen", Rect(0, 0, 600, 60)}}) {
        SCOPED_TRACE(c.what);
        LabelLayout layout(kScreen, 4);
        for (const Rect& r : {timer, plate, button}) layout.KeepClear(r);
        const Rect placed = layout.Place({{c.wanted, 0}}).front();
        EXPECT_EQ(placed.width, c.wanted.width);
        EXPECT_EQ(placed.height, c.wanted.height);
        if (c.wanted.width > kScreen.width) {
            EXPECT_EQ(placed.x, kScreen.x) << "kept at the left edge when nothing fits";
            continue;
        }
        ExpectApartAndInside({placed}, {timer, plate, button}, kScreen);
    }
}

TEST(LabelLayout, TheSameSceneGivesTheSameLayoutInAnyOrder) {
    std::vector<LabelLayout::Label> labels;
    for (int i = 0; i < 6; ++i)
        labels.push_back({Rect(150 + 30.0f * (i % 3), 500 + 10.0f * (i / 2), 90, 64), i});
    LabelLayout a(kScreen, 4);
    a.KeepClear(Rect(8, 880, 166, 72));
    const auto placed = a.Place(labels);
    std::vector<LabelLayout::Label> reversed(labels.rbegin(), labels.rend());
    LabelLayout b(kScreen, 4);
    b.KeepClear(Rect(8, 880, 166, 72));
    const auto placedReversed = b.Place(reversed);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(placed[i], placedReversed[labels.size() - 1 - i]) << i;
    // A later call keeps clear of what the first placed.
    const Rect next = a.Place({{labels[0].wanted, 9}}).front();
    ExpectApartAndInside({next}, placed, kScreen);
}

TEST(LabelLayout, AStackKeepsItsOrderWhileItsBallsJostle) {
    const Rect a(200, 400, 80, 60), b(210, 401, 80, 60);
    LabelLayout first(kScreen, 4);
    const auto before = first.Place({{a, 0}, {b, 1}});
    EXPECT_EQ(before[0], a);
    EXPECT_EQ(before[1].y, a.y + 64) << "b stacks over a";
    // The balls swap heights by a pixel. Ordered by the wanted heights the labels swap too...
    const Rect a2(200, 401, 80, 60), b2(210, 400, 80, 60);
    LabelLayout plain(kScreen, 4);
    const auto swapped = plain.Place({{a2, 0}, {b2, 1}});
    EXPECT_EQ(swapped[1], b2);
    EXPECT_GT(swapped[0].y, swapped[1].y);
    // ...ordered by where they went the frame before, the stack stays as it was.
    LabelLayout kept(kScreen, 4);
    const auto after = kept.Place({{a2, 0, before[0].y}, {b2, 1, before[1].y}});
    EXPECT_EQ(after[0], a2);
    EXPECT_GT(after[1].y, after[0].y);
    EXPECT_FALSE(LabelLayout::Overlap(after[0], after[1]));
}
