/*
 * Checks that LevelView turns its marker transforms into lists of world positions, in the order of
 * the markers, and that each call gives a new list.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/actors/LevelView.h"

using namespace engine;

namespace {

struct LevelViewTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    // The root has to be declared before the view, whose initialiser adds the component to it.
    SceneObject* root = ctx.scene().CreateObject("Layout");
    LevelView* view = root->AddComponent<LevelView>();

    // Markers are children placed by local position, so moving the root shifts the world position
    // that the view has to report.
    Transform* Marker(const char* name, Vector3 p) {
        SceneObject* m = ctx.scene().CreateObject(name, &root->transform());
        m->transform().SetLocalPosition(p);
        return &m->transform();
    }
};

}  // namespace

TEST_F(LevelViewTest, ListsAreNewWorldPositionSnapshotsInOrder) {
    root->transform().SetPosition({10, 0, 0});
    // G1 stands before G0 on purpose: the result must follow the list, not the names.
    view->_gateSpawnPositions = {Marker("G1", {0, 0, 5}), Marker("G0", {1, 0, 0})};
    view->_playerSpawnPositions = {Marker("P0", {0, 0, -1})};
    view->_userPlayerSpawnPosition = Marker("User", {2, 0, 2});

    auto a = view->GetGateSpawnPositions();
    auto b = view->GetGateSpawnPositions();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], Vector3(10, 0, 5));
    EXPECT_EQ(a[1], Vector3(11, 0, 0));
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(a, b);

    // SetPosition takes world coordinates, so the marker goes to the world origin and not to the
    // root's x of 10.
    view->_gateSpawnPositions[0]->SetPosition({0, 0, 0});
    EXPECT_EQ(a[0], Vector3(10, 0, 5));  // a list handed out does not follow the marker
    EXPECT_EQ(view->GetGateSpawnPositions()[0], Vector3(0, 0, 0));
    EXPECT_EQ(view->GetPlayerSpawnPositions(), (std::vector<Vector3>{{10, 0, -1}}));
    EXPECT_EQ(view->GetUserPlayerSpawnPosition(), Vector3(12, 0, 2));
}

TEST_F(LevelViewTest, EmptyLayoutYieldsEmptyLists) {
    EXPECT_TRUE(view->GetGateSpawnPositions().empty());
    EXPECT_TRUE(view->GetPlayerSpawnPositions().empty());
}
