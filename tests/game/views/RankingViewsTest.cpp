/*
 * Drives the ranking bar through Initialize, PlaySort and Dispose and follows its name plates
 * frame by frame. Initialize places one plate per player on a staircase. PlaySort changes the rank
 * numbers at once and starts a tween sequence that the frame loop advances at 60 frames a second.
 * Plates are looked up by player, so a test can follow one plate through several reorders. The
 * last test loads a second bar with the side step on and checks that plates don't overlap on the
 * way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/views/NamePlateView.h"
#include "game/views/RankingViews.h"

using namespace engine;

namespace {

// Records where its plate stood when it was destroyed (after the frame's tweens).
struct PositionAtDestroy : Component {
    // OnDestroy writes through this without a null check, so it has to be set before the object
    // goes, and what it points to has to outlive the component.
    Vector2* out = nullptr;
    void OnDestroy() override { *out = sceneObject().uiRect()->anchoredPosition(); }
};

// loop is built from ctx, so ctx has to stay declared first; it is then also destroyed after loop.
struct RankingViewsTest : ::testing::Test {
    EngineContext ctx{3};
    FrameLoop loop{ctx};
    RankingViews* bar = nullptr;
    std::vector<std::shared_ptr<PlayerData>> players;

    RankingViewsTest() {
        ctx.log.SetMuted(true);
        // The worked example's plates are 60 units high (the game's own are smaller).
        if (auto* plate = ctx.resources().Load<NamePlateView>("Templates/NamePlate"))
            plate->sceneObject().uiRect()->SetSizeDelta({230, 60});
        auto* canvas = ctx.scene().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        const char* json =
            R"({"name": "Ranking", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]},
            "components": [{"type": "RankingViews", "_namePlateTemplate": {"template": "Templates/NamePlate"},
                            "_maxStepWidth": 100, "_padding": 10}]})";
        DataError error;
        SceneObject* obj = DataLoader::LoadText(ctx.scene(), ctx.resources(), json, "Ranking.json",
                                                &canvas->transform(), &error);
        EXPECT_TRUE(obj) << error.ToString();
        bar = obj ? obj->GetComponent<RankingViews>() : nullptr;
        for (int i = 0; i < 4; ++i) {
            players.push_back(std::make_shared<PlayerData>(ColorModel::Type(i + 1), 200));
            players.back()->SetName("P" + std::to_string(i));
        }
    }
    // The argument is the player's index in players, not a rank, so it names the same plate before
    // and after a reorder. The bar has to be initialized with that player first, as the lookup is
    // dereferenced directly.
    UiRect* Rect(int player) const { return bar->FindPlate(players[player]->guid())->rectTransform(); }
    Vector2 Pos(int player) const { return Rect(player)->anchoredPosition(); }
    std::string RankText(int player) const {
        auto* label = Rect(player)->Find("Swatch/Rank")->sceneObject().GetComponent<TextLabel>();
        return label->text;
    }
    // idx lists players from first place to last: {3, 0, 1, 2} gives player 3 rank 1, player 0
    // rank 2 and so on. The share is a fixed 10, and the last argument is true for player 0 alone.
    std::vector<PlayerResultModel> Order(std::vector<int> idx) const {
        std::vector<PlayerResultModel> rows;
        for (size_t r = 0; r < idx.size(); ++r)
            rows.emplace_back(*players[idx[r]], int(r) + 1, 10, idx[r] == 0);
        return rows;
    }
};

}  // namespace

TEST_F(RankingViewsTest, InitializeLaysOutAStaircaseInListOrder) {
    ASSERT_TRUE(bar);
    bar->Initialize(players);
    ASSERT_EQ(bar->plateCount(), 4u);
    EXPECT_EQ(bar->height(), 60);  // the plate template's height
    // Each place is 25 to the right, the step width of 100 shared among four plates, and 70 down,
    // the plate height of 60 plus the padding of 10.
    const Vector2 places[] = {{0, 0}, {25, -70}, {50, -140}, {75, -210}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Pos(i), places[i]) << i;
        EXPECT_EQ(RankText(i), std::to_string(i + 1));
    }
    auto* name = Rect(2)->Find("Name")->sceneObject().GetComponent<TextLabel>();
    EXPECT_EQ(name->text, "P2");
    EXPECT_EQ(Rect(2)->Find("Swatch")->sceneObject().GetComponent<Image>()->color, players[2]->color());
}

TEST_F(RankingViewsTest, PlaySortMovesEveryPlateAtOnceInTimeProportionalToItsClimb) {
    bar->Initialize(players);
    loop.RunFrames(1);
    bar->PlaySort(Order({3, 0, 1, 2}));  // the last overtakes everyone
    EXPECT_EQ(RankText(3), "1");         // the numbers change at once
    EXPECT_EQ(RankText(0), "2");
    EXPECT_EQ(Pos(3), (Vector2{75, -210}));  // nothing moves before the tween phase
    // The sequence lasts as long as its longest move. Player 3 climbs three rows, 210 units, which
    // takes 2.1 s at 100 units a second; a one-row move of 70 units takes 0.7 s.
    EXPECT_NEAR(bar->sortAnimation().Duration(), 2.1f, 1e-5f);

    loop.RunFrames(21);  // 0.35 s: every plate is on its way
    for (int p : {0, 1, 2}) EXPECT_LT(Pos(p).y, -70.0f * p) << p;
    EXPECT_GT(Pos(3).y, -210);
    loop.RunFrames(21);  // 0.7 s: the one-row moves have arrived
    EXPECT_EQ(Pos(0), (Vector2{25, -70}));
    EXPECT_EQ(Pos(1), (Vector2{50, -140}));
    EXPECT_EQ(Pos(2), (Vector2{75, -210}));
    loop.RunFrames(21);  // 1.05 s, half of the long move: out-quad has done three quarters
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, which puts the plate near y = -52.5 and x =
    // 18.75. The wide tolerance leaves room for small differences in frame timing.
    EXPECT_NEAR(Pos(3).y, -210 + 210 * 0.75f, 0.5f);
    EXPECT_NEAR(Pos(3).x, 75 - 75 * 0.75f, 0.5f);
    // With the 63 frames already run this makes 127, one more than the 126 frames that 2.1 s
    // takes.
    loop.RunFrames(64);  // past 2.1 s
    EXPECT_EQ(Pos(3), (Vector2{0, 0}));
    EXPECT_TRUE(bar->sortAnimation().IsComplete());
}

TEST_F(RankingViewsTest, UnchangedOrderCompletesOnTheFirstUpdate) {
    bar->Initialize(players);
    bar->PlaySort(Order({0, 1, 2, 3}));
    // No plate has any distance to cover, so the duration is zero, yet the sequence still needs
    // one update before it reports completion.
    EXPECT_EQ(bar->sortAnimation().Duration(), 0);
    loop.RunFrames(1);
    EXPECT_TRUE(bar->sortAnimation().IsComplete());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pos(i), Vector2(25.0f * i, -70.0f * i));
}

TEST_F(RankingViewsTest, ResortMidMoveSetsOffFromWhereThePlateIs) {
    bar->Initialize(players);
    bar->PlaySort(Order({3, 0, 1, 2}));
    // Keeps a handle to the first sequence, because the second PlaySort replaces the one the bar
    // returns.
    Sequence first = bar->sortAnimation();
    loop.RunFrames(60);  // 1 s into the 2.1 s move
    Vector2 mid = Pos(3);
    ASSERT_GT(mid.y, -210);
    ASSERT_LT(mid.y, 0);
    bar->PlaySort(Order({0, 1, 2, 3}));  // back to the start
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first.IsComplete());  // killed, not completed
    EXPECT_EQ(Pos(3), mid);            // no jump
    // The speed stays at 100 units a second, so the new duration depends on the distance left and
    // not on the full 210. After 1 s the plate is near y = -57.6, which leaves about 152 units and
    // 1.5 s. The other plates have only 70 units to go back, so this move decides the length.
    EXPECT_NEAR(bar->sortAnimation().Duration(), std::abs(-210 - mid.y) / 100, 1e-4f);
    EXPECT_EQ(RankText(3), "4");
    loop.RunFrames(1);
    EXPECT_LT(Pos(3).y, mid.y);  // heading down again
    // Together with the frame above that is 131 frames, about 2.2 s, well past the 1.5 s the way
    // back takes.
    loop.RunFrames(130);
    EXPECT_EQ(Pos(3), (Vector2{75, -210}));
    EXPECT_EQ(Pos(0), Vector2{});
}

TEST_F(RankingViewsTest, DisposeStopsTheAnimationWithThePlates) {
    bar->Initialize(players);
    // Starts at a value no plate can hold, so the comparison below also fails if OnDestroy never
    // runs.
    Vector2 atDestroy{1e9f, 1e9f};
    auto* watcher = Rect(3)->sceneObject().AddComponent<PositionAtDestroy>();
    watcher->out = &atDestroy;
    bar->PlaySort(Order({3, 0, 1, 2}));
    // Ten frames are about 0.17 s of a 2.1 s move, so a sequence left running by Dispose would
    // still shift the plate in the next frame and the two positions would differ.
    loop.RunFrames(10);
    Vector2 before = Pos(3);
    bar->Dispose();
    EXPECT_EQ(bar->plateCount(), 0u);
    loop.RunFrames(1);  // the plates go at the end of this frame, after its tweens
    EXPECT_EQ(atDestroy, before);
    loop.RunFrames(5);
    // A new level's plates start from scratch.
    bar->Initialize(players);
    EXPECT_EQ(bar->plateCount(), 4u);
}

TEST_F(RankingViewsTest, EmptyListsAndBadRowsAreHandled) {
    bar->Initialize({});
    EXPECT_EQ(bar->plateCount(), 0u);
    // With no plates the height is zero, not the height of the template.
    EXPECT_EQ(bar->height(), 0);
    bar->PlaySort({});
    loop.RunFrames(1);

    auto dup = players;
    // The repeated player is logged and passed over, so five entries still give four plates.
    dup.push_back(players[1]);
    bar->Initialize(dup);
    EXPECT_EQ(bar->plateCount(), 4u);
    // Muting the log in the fixture doesn't stop messages from being recorded, which is what lets
    // Contains find them.
    EXPECT_TRUE(ctx.log.Contains("[RankingViews] player " + players[1]->guid().ToString() +
                                 " already has a name plate"));

    // This player was not in the list given to Initialize, so its row matches no plate and is
    // reported instead of moved.
    PlayerData stranger(ColorModel::Type::Gray, 200);
    std::vector<PlayerResultModel> rows{PlayerResultModel(stranger, 1, 0, false)};
    bar->PlaySort(rows);
    EXPECT_TRUE(ctx.log.Contains("[RankingViews] no name plate for player " + stranger.guid().ToString()));
}

// With the side step, a plate that would pass over others goes round them beside the
// staircase, or fades out and in again at its place when it would pass another there too: at no
// frame of a reorder do two visible plates overlap, and each ends in its place, shown.
TEST_F(RankingViewsTest, SideStepReordersWithoutPlatesOverlapping) {
    const char* json =
        R"({"name": "SideStepRanking", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]},
        "components": [{"type": "RankingViews", "_namePlateTemplate": {"template": "Templates/NamePlate"},
                        "_maxStepWidth": 100, "_padding": 10, "_sideStep": true}]})";
    DataError error;
    SceneObject* obj =
        DataLoader::LoadText(ctx.scene(), ctx.resources(), json, "SideStep.json",
                             &bar->sceneObject().transform().parent()->sceneObject().transform(), &error);
    ASSERT_TRUE(obj) << error.ToString();
    bar->Dispose();
    // From here the fixture's helpers read the new bar, since Rect and Pos go through this
    // pointer.
    bar = obj->GetComponent<RankingViews>();
    bar->Initialize(players);

    // A plate faded down to an alpha of 0.01 or less counts as hidden and may pass over others.
    auto visible = [&](int p) { return Rect(p)->sceneObject().GetComponent<CanvasGroup>()->alpha > 0.01f; };
    auto overlapping = [&] {
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                if (!visible(a) || !visible(b)) continue;
                Vector2 pa = Pos(a), pb = Pos(b), size = Rect(a)->sizeDelta();
                // Plates of equal size overlap when their positions are closer than the width and
                // also closer than the height. Neighbouring places are 25 apart in x, far less
                // than the width of 230, but 70 apart in y against a height of 60, so resting
                // plates are clear of each other. The 0.01 lets edges touch.
                if (std::abs(pa.x - pb.x) < size.x - 0.01f && std::abs(pa.y - pb.y) < size.y - 0.01f)
                    return true;
            }
        return false;
    };
    struct Case {
        const char* what;
        std::vector<int> order;
        int interruptAfterFrames;  // 0: played to its end
    };
    // The cases share one bar and run in order, each starting from wherever the one before left
    // the plates, so moving or removing a case changes what the later ones test.
    const Case cases[] = {
        {"the last overtakes everyone", {3, 0, 1, 2}, 0},
        {"two pairs swap", {3, 0, 1, 2}, 0},  // from the previous order: {0,3} and {1,2} swap back
        {"the first falls to the bottom", {0, 3, 1, 2}, 0},
        {"a reorder interrupted half way", {2, 0, 3, 1}, 40},
        {"the same reorder again from where they stand", {2, 0, 3, 1}, 0},
        {"a reversal", {1, 3, 0, 2}, 0},
        {"a reversal interrupted", {2, 0, 3, 1}, 30},
        {"and reversed again", {1, 3, 0, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->PlaySort(Order(c.order));
        const int frames = c.interruptAfterFrames ? c.interruptAfterFrames : 240;
        // Frames are run singly because an overlap may last just a few of them and would be missed
        // by looking at the end alone.
        for (int f = 0; f < frames; ++f) {
            loop.RunFrames(1);
            ASSERT_FALSE(overlapping()) << "frame " << f;
        }
        // The plates are still under way here, so their final places can't be checked; the next
        // case sets off from these positions.
        if (c.interruptAfterFrames) continue;
        EXPECT_TRUE(bar->sortAnimation().IsComplete());
        for (size_t r = 0; r < c.order.size(); ++r) {
            EXPECT_EQ(Pos(c.order[r]), Vector2(25.0f * r, -70.0f * r)) << "place " << r;
            EXPECT_TRUE(visible(c.order[r])) << "place " << r;
        }
    }
}
