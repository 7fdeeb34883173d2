/*
 * Checks the result list: Setup turns the players' results into row views sorted by rank, and
 * Dispose removes them again. The fixture loads the view from JSON together with the list object
 * that holds the rows, and creates four players for the results to refer to. After Setup a frame
 * is run, and then each row's texts, meter, colour and highlight are compared with a table in the
 * expected order. The rank wording is tested apart from this, without any scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/views/ResultView.h"

using namespace engine;

// Forwards to the view's rank formatter for the tests. It sits outside the anonymous namespace,
// where a friend declaration in another file can name it.
class ResultPlayerInfoViewTestAccess {
  public:
    static std::string ToRankText(int rank) { return ResultPlayerInfoView::ToRankText(rank); }
};

namespace {

struct ResultViewTest : ::testing::Test {
    EngineContext ctx{5};
    FrameLoop loop{ctx};
    ResultView* view = nullptr;
    std::vector<std::shared_ptr<PlayerData>> players;

    ResultViewTest() {
        ctx.log.SetMuted(true);
        // The view finds its list by the child's name, so the ref and the name of the child have
        // to stay equal. The VerticalLayout on that child is what stacks the rows.
        const char* json =
            R"({"name": "Result", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [540, 960]},
            "components": [{"type": "Canvas"},
                           {"type": "ResultView", "_listRoot": {"ref": "List"},
                            "_playerInfoTemplate": {"template": "Templates/ResultPlayerInfo"}}],
            "children": [{"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -200]},
                          "components": [{"type": "VerticalLayout", "spacing": 8}]}]})";
        DataError error;
        SceneObject* obj =
            DataLoader::LoadText(ctx.scene(), ctx.resources(), json, "Result.json", nullptr, &error);
        EXPECT_TRUE(obj) << error.ToString();
        // A failed load leaves this null, so a test should assert it before use.
        view = obj ? obj->GetComponent<ResultView>() : nullptr;
        for (int i = 0; i < 4; ++i) {
            players.push_back(std::make_shared<PlayerData>(ColorModel::Type(i + 1), 200));
            players.back()->SetName("N" + std::to_string(i));
        }
    }
    static std::string Text(ResultPlayerInfoView* row, const char* child) {
        return row->transform().Find(child)->sceneObject().GetComponent<TextLabel>()->text;
    }
    // Reads the highlight object's own active flag, so the state of its parents plays no part.
    static bool Highlighted(ResultPlayerInfoView* row) {
        return row->transform().Find("Highlight")->sceneObject().activeSelf();
    }
};

}  // namespace

TEST(ResultPlayerInfoView, OrdinalRanks) {
    struct Case {
        int rank;
        const char* text;
    };
    // The ending depends on the whole number and not on its last digit: 1, 2 and 3 have their own,
    // and the other ranks here, 21 and 22 among them, end in "th".
    for (Case c : {Case{1, "1st"},
                   {2, "2nd"},
                   {3, "3rd"},
                   {4, "4th"},
                   {5, "5th"},
                   {11, "11th"},
                   {12, "12th"},
                   {21, "21th"},
                   {22, "22th"},
                   {0, "0th"}})
        EXPECT_EQ(ResultPlayerInfoViewTestAccess::ToRankText(c.rank), c.text) << c.rank;
}

TEST_F(ResultViewTest, RowsFollowRankStablyWithTextsMeterAndUserHighlight) {
    ASSERT_TRUE(view);
    // Players 0 and 3 share rank 2 and have to keep their input order. Player 3 has the larger
    // share, 37 against 30, so sorting by share within a rank would swap them and fail. The
    // expected order of players is 1, 0, 3, 2.
    std::vector<PlayerResultModel> models{
        PlayerResultModel(*players[0], 2, 30, false), PlayerResultModel(*players[1], 1, 100, false),
        PlayerResultModel(*players[2], 3, 0, true), PlayerResultModel(*players[3], 2, 37, false)};
    view->Setup(models);
    // A frame is run before the fill widths and row corners are read below.
    loop.RunFrames(1);
    ASSERT_EQ(view->rows().size(), 4u);
    struct Want {
        const char* rank;
        const char* name;
        const char* value;
        float meter;
        int player;
        bool highlight;
    };
    // The player column is the index into players, needed because the rows are no longer in input
    // order; the fill colour is looked up through it.
    const Want want[] = {{"1st", "N1", "100%", 100, 1, false},
                         {"2nd", "N0", "30%", 30, 0, false},
                         {"2nd", "N3", "37%", 37, 3, false},
                         {"3rd", "N2", "0%", 0, 2, true}};
    // Starts above any row so that the first comparison passes; after that each top edge has to be
    // lower than the last, with y growing upwards.
    float lastTop = 1e9f;
    for (size_t i = 0; i < 4; ++i) {
        ResultPlayerInfoView* row = view->rows()[i].get();
        ASSERT_TRUE(row);
        EXPECT_EQ(Text(row, "Rank"), want[i].rank);
        EXPECT_EQ(Text(row, "Name"), want[i].name);
        EXPECT_EQ(Text(row, "Value"), want[i].value);
        auto* meter = row->transform().Find("Meter")->sceneObject().GetComponent<Slider>();
        EXPECT_EQ(meter->value(), want[i].meter);
        EXPECT_EQ(meter->maxValue, 100);
        auto* fill = row->transform().Find("Meter/Fill")->sceneObject().uiRect();
        // The fill covers the same fraction of its parent as the value does of the range: a share
        // of 30 out of 100 gives 30 percent of the parent's width.
        EXPECT_NEAR(fill->rect().width, meter->normalizedValue() * fill->parentRect().width, 1e-3f);
        EXPECT_EQ(fill->sceneObject().GetComponent<Image>()->color, players[want[i].player]->color());
        EXPECT_EQ(Highlighted(row), want[i].highlight) << i;
        // The list stacks the rows top down in rank order.
        Vector3 corners[4];
        row->sceneObject().uiRect()->GetWorldCorners(corners);
        EXPECT_LT(corners[1].y, lastTop);
        lastTop = corners[1].y;
    }
}

TEST_F(ResultViewTest, DisposeRemovesRowsAndIsSafeTwice) {
    view->Setup({PlayerResultModel(*players[0], 1, 50, true)});
    ASSERT_EQ(view->rows().size(), 1u);
    // Taken before Dispose, which empties the list the row would otherwise be reached through.
    SceneObject* row = &view->rows()[0]->sceneObject();
    view->Dispose();
    EXPECT_TRUE(view->rows().empty());
    // The row is marked destroyed as soon as Dispose returns; this is read before another frame
    // runs.
    EXPECT_TRUE(row->isDestroyed());
    view->Dispose();
    loop.RunFrames(1);
    // The view can be set up again after Dispose, and an empty result list simply gives no rows.
    view->Setup({});
    EXPECT_TRUE(view->rows().empty());
}
