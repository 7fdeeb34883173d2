/*
 * Draws lines, circles, paths and dots into a scene and reads the result back from the components
 * of the created objects. A line drawer works on one line at a time and redraws into it, whereas
 * the path drawer builds a group object with one child line per segment. The tests look at
 * geometry, colour and width, and at where each object ends up in the hierarchy, since parents
 * differ between single shapes and groups.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "kit/Presentations/Drawer.h"
#include "kit/Presentations/LineDrawer.h"

using namespace engine;
using Tessel::Scripts::Presentations::Drawer;
using Tessel::Scripts::Presentations::LineDrawer;

namespace {

struct LineDrawerTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

int CountLines(SceneObject& group) {
    return static_cast<int>(group.GetComponentsInChildren<LineRenderer>().size());
}

}  // namespace

TEST_F(LineDrawerTest, LineKeepsColourWidthAndEndsUnderItsParent) {
    SceneObject* parent = ctx.scene().CreateObject("Debug");
    // Moved off the origin on purpose: under a parent at zero, keeping the world place and keeping
    // the local place would look the same.
    parent->transform().SetPosition(Vector3(5, 0, 0));
    LineDrawer drawer(0.05f, &parent->transform());
    SceneObject* obj = drawer.DrawLine(Vector3(0, 0, 0), Vector3(1, 2, 3), Color::red());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->name(), "LineObj");
    EXPECT_EQ(obj->transform().parent(), &parent->transform());
    ExpectNear(obj->transform().position(), Vector3(0, 0, 0));  // parented keeping its world place
    auto* line = obj->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 2);
    ExpectNear(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_EQ(line->startColor, Color::red());
    EXPECT_EQ(line->endColor, Color::red());
    EXPECT_FLOAT_EQ(line->startWidth, 0.05f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.05f);
    // Stops the test here if the list is empty, as the next line indexes it.
    ASSERT_FALSE(line->sharedMaterials.empty());
    ASSERT_TRUE(line->sharedMaterials[0]);
}

TEST_F(LineDrawerTest, CircleHas36PointsTenDegreesApartFromPlusZ) {
    LineDrawer drawer;
    SceneObject* obj = drawer.DrawCircle(Vector3(0, 0, 0), 1, Color::green());
    auto* line = obj->GetComponent<LineRenderer>();
    ASSERT_EQ(line->positionCount(), 36);
    // Point 35 lies at 350 degrees, and the loop flag draws the last 10 degrees back to point 0.
    // No repeated closing point is needed, hence 36 points and not 37.
    EXPECT_TRUE(line->loop);
    const float s = std::sin(10 * Mathf::Deg2Rad), c = std::cos(10 * Mathf::Deg2Rad);
    ExpectNear(line->GetPosition(0), Vector3(0, 0, 1));
    ExpectNear(line->GetPosition(1), Vector3(s, 0, c));
    // Angles run from +Z towards +X as (sin, 0, cos), so point 9 is at 90 degrees, on +X.
    ExpectNear(line->GetPosition(9), Vector3(1, 0, 0));
    // Around an offset centre every point keeps the radius in the horizontal plane.
    drawer.DrawCircle(Vector3(1, 2, 3), 2, Color::green());
    for (int i = 0; i < 36; ++i) {
        Vector3 d = line->GetPosition(i) - Vector3(1, 2, 3);
        EXPECT_NEAR(d.y, 0, 1e-5f);
        EXPECT_NEAR(d.magnitude(), 2, 1e-4f);
    }
}

TEST_F(LineDrawerTest, DestroyThenDrawLineMakesANewLineOfWidthPointTwo) {
    LineDrawer drawer(0.05f);
    SceneObject* first = drawer.DrawLine(Vector3(), Vector3(1, 0, 0), Color::white());
    drawer.Destroy();
    SceneObject* second = drawer.DrawLine(Vector3(), Vector3(0, 1, 0), Color::white());
    EXPECT_NE(first, second);
    EXPECT_EQ(second->name(), "LineObj");
    EXPECT_EQ(second->transform().parent(), nullptr);
    // The width given to the constructor, 0.05, does not carry over to the line made after
    // Destroy.
    EXPECT_FLOAT_EQ(second->GetComponent<LineRenderer>()->startWidth, 0.2f);
    // A frame passes before counting, so that a removal held back until the frame's end is done
    // and only the second line is left.
    loop.RunFrames(1);
    EXPECT_TRUE(drawer.lineRenderer);
    EXPECT_EQ(ctx.scene().FindComponents<LineRenderer>().size(), 1u);
}

TEST_F(LineDrawerTest, PathsDrawOneSegmentPerPairAndLoopsCloseOnlyFromThreePoints) {
    SceneObject* parent = ctx.scene().CreateObject("Debug");
    Drawer drawer(&parent->transform());
    // The points are two-dimensional; they are drawn in the XY plane with z = 0, as the closing
    // segment below shows.
    const std::vector<Vector2> three{{0, 0}, {1, 0}, {1, 1}}, two{{0, 0}, {1, 0}}, one{{0, 0}};
    struct Case {
        const char* name;
        bool loop;
        const std::vector<Vector2>* path;
        int segments;
    };
    // An open path of n points has n - 1 segments, a loop of three or more has n. A loop of two
    // draws nothing at all, not even the single line an open path of two gets.
    const Case cases[] = {{"loop of 3", true, &three, 3},
                          {"loop of 2", true, &two, 0},
                          {"path of 3", false, &three, 2},
                          {"path of 2", false, &two, 1},
                          {"path of 1", false, &one, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* group =
            c.loop ? drawer.DrawLoopPath(*c.path, Color::blue()) : drawer.DrawPath(*c.path, Color::blue());
        // A group comes back even when there is nothing to draw, so callers get an empty object
        // and not null.
        ASSERT_NE(group, nullptr);
        // The group sits at the scene root although the drawer was given a parent.
        EXPECT_EQ(group->transform().parent(), nullptr);
        EXPECT_EQ(CountLines(*group), c.segments);
        EXPECT_EQ(static_cast<int>(group->transform().childCount()), c.segments);
    }
    SceneObject* loopGroup = drawer.DrawLoopPath(three, Color::blue(), 0.3f);
    // Child 2 is the third segment, from the last point (1, 1) back to the first (0, 0). Reading
    // it this way relies on the children being in drawing order.
    auto* closing = loopGroup->transform().GetChild(2)->sceneObject().GetComponent<LineRenderer>();
    ExpectNear(closing->GetPosition(0), Vector3(1, 1, 0));
    ExpectNear(closing->GetPosition(1), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(closing->startWidth, 0.3f);
    EXPECT_EQ(parent->transform().childCount(), 0u);  // lines moved from the parent into their groups
}

TEST_F(LineDrawerTest, DotIsAUnitSphereInItsColourUnderTheParent) {
    SceneObject* parent = ctx.scene().CreateObject("Debug");
    Drawer drawer(&parent->transform());
    SceneObject* dot = drawer.DrawDot(Vector3(1, 2, 3), Color::yellow());
    // Unlike a path group, a dot stays under the drawer's parent.
    EXPECT_EQ(dot->transform().parent(), &parent->transform());
    ExpectNear(dot->transform().position(), Vector3(1, 2, 3));
    auto* renderer = dot->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->mesh);
    ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
    EXPECT_EQ(renderer->sharedMaterials[0]->color(), Color::yellow());
}
