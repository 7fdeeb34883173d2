/*
 * Checks the overlap queries and plane helpers of PhysicsUtil. The overlap tests place small boxes
 * with Box() in the fixture's scene and count what a query finds, so each position is chosen to
 * fall clearly inside or outside the queried region. The plane tests need no colliders and work on
 * bare points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "kit/Utils/PhysicsUtil.h"

using namespace engine;
using Tessel::Scripts::Math::MPlane;
using Tessel::Scripts::Utils::PhysicsUtil;

namespace {

struct Marker : Component {};

struct PhysicsUtilFixture : ::testing::Test {
    EngineContext ctx{2};
    FrameLoop loop{ctx};
    BoxCollider* Box(Vector3 pos, bool marked = false) {
        SceneObject* o = ctx.scene().CreateObject("box");
        o->transform().SetPosition(pos);
        if (marked) o->AddComponent<Marker>();
        auto* b = o->AddComponent<BoxCollider>();
        // Half a unit wide, so boxes placed one unit apart leave gaps between them and a query's
        // reach decides exactly how many it meets.
        b->size = {0.5f, 0.5f, 0.5f};
        return b;
    }
};

}  // namespace

TEST_F(PhysicsUtilFixture, OverlapsReportAtMostFive) {
    EXPECT_TRUE(PhysicsUtil::OverlapBox({0, 0, 0}, {10, 10, 10}).empty());
    for (int i = 0; i < 7; ++i) Box({static_cast<float>(i), 0, 0});
    // All seven boxes, at x = 0 to 6, lie within the query, so the 5 comes from the cap on results
    // and not from the geometry.
    EXPECT_EQ(PhysicsUtil::OverlapBox({3, 0, 0}, {10, 1, 1}).size(), 5u);
    // The expected counts match a reach of 1.3 to each side along x: that meets the boxes at 0 and
    // 1, while the one at 2 starts at 1.75. In the next query the turn by 90 degrees lays the long
    // z side along x, and a reach of 3 meets the boxes at 0, 1, 2 and 3.
    EXPECT_EQ(PhysicsUtil::OverlapBox(Bounds{{0, 0, 0}, {1.3f, 1, 1}}).size(), 2u);
    EXPECT_EQ(PhysicsUtil::OverlapBox(Bounds{{0, 0, 0}, {0.1f, 0.1f, 3}}, Quaternion::Euler(0, 90, 0)).size(),
              4u);
    EXPECT_EQ(PhysicsUtil::BufferSize, 5);
}

TEST_F(PhysicsUtilFixture, OverlapOfABoxColliderUsesItsWorldBounds) {
    BoxCollider* probe = Box({0, 5, 0});
    probe->isTrigger = true;
    probe->transform().SetEulerAngles({0, 45, 0});
    // The turned box's axis-aligned bounds reach x = ±0.354, farther than its own faces.
    Box({0.55f, 5, 0.55f});
    // The neighbour's nearest corner is at 0.3 in x and z. That is inside the bounds, which reach
    // 0.354 on both axes, but outside the turned box, whose face there runs where x + z = 0.354.
    auto found = PhysicsUtil::OverlapBox(*probe);
    EXPECT_EQ(found.size(), 2u);  // itself and the neighbour in its corner region
}

TEST_F(PhysicsUtilFixture, FilteredOverlapIsLazyAndRunsAgainOnEachIteration) {
    BoxCollider* probe = Box({0, 10, 0});
    probe->isTrigger = true;
    probe->size = {4, 1, 1};
    Box({-1, 10, 0});
    BoxCollider* marked = Box({0, 10, 0.2f}, true);
    Box({1, 10, 0});
    // The probe and the boxes at x = -1 and 1 overlap too but carry no Marker, so they drop out of
    // the sequence.
    auto seq = PhysicsUtil::OverlapBox<Marker>(*probe);
    auto first = seq.ToVector();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], marked->GetComponent<Marker>());

    auto later = PhysicsUtil::OverlapBox<Marker>(*probe);
    BoxCollider* added = Box({1.5f, 10, 0}, true);  // made after the call, before iterating
    EXPECT_EQ(later.ToVector().size(), 2u);
    // The same sequence object is iterated again after the move. It finds one box less, so no
    // result is kept from the pass before.
    added->transform().SetPosition({50, 0, 0});
    EXPECT_EQ(later.ToVector().size(), 1u);
}

TEST(PhysicsUtilPlaneTest, UnderPlaneByDistanceAndSide) {
    EngineContext ctx{1};
    MPlane ground({0, 0, 0}, {0, 1, 0});
    struct Case {
        Vector3 p;
        float thickness;
        bool under;
    };
    const Case cases[] = {
        {{3, 0, 1}, 0, true},                           // on the plane
        {{3, 0, 1}, 2, true},    {{2, 1, 0}, 1, true},  // one unit above, off the normal line
        {{2, 1, 0}, 1.5f, true}, {{2, 1, 0}, 0.5f, false}, {{2, -3, 0}, 0, true},  // below: always under
        {{0, 2, 0}, 1, false},  // on the normal line above the plane's point
        {{0, 2, 0}, 2, true},    {{0, -2, 0}, 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " thickness " << c.thickness);
        // The limit is inclusive: a point one unit above the plane counts as under it with a
        // thickness of 1 or 1.5, but not with 0.5.
        EXPECT_EQ(PhysicsUtil::IsUnderPlane(ground, c.p, c.thickness), c.under);
    }
}

TEST(PhysicsUtilPlaneTest, BuoyancyIsZeroAboveTheSurfaceAndAlongTheNormalBelow) {
    EngineContext ctx{1};
    MPlane water({0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(PhysicsUtil::CalcBuoyancy(water, {1, 2, 0}, 1, -9.81f), (Vector3{0, 0, 0}));
    // Half a unit below: h = 0.5, a² = 0.5, V = π·0.5·(1.5 + 0.25)/6, gravity as the world's.
    Vector3 f = PhysicsUtil::CalcBuoyancy(water, {1, -0.5f, 0}, 1, -9.81f);
    float v = 3.14159265f * 0.5f * 1.75f / 6;
    // With v at about 0.458 the expected force is about 2435, so a tolerance of 0.5 is tight.
    EXPECT_NEAR(f.y, v * 9.81f * 1000 * (1 - v), 0.5f);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.z, 0);
    Vector3 half = PhysicsUtil::CalcBuoyancy(water, {1, -0.5f, 0}, 1, -9.81f, 0.5f);
    EXPECT_NEAR(half.y, f.y / 2, 0.5f);
}
