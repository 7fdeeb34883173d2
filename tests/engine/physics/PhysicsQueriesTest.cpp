#include "PhysicsFixture.h"
#include "engine/physics/Collider2D.h"

namespace physics_test {

TEST_F(PhysicsFixture, RaycastReportsTheFirstHit) {
    BoxCollider* near = StaticBox("near", {0, 0, 5}, {2, 2, 2});
    StaticBox("far", {0, 0, 10}, {2, 2, 2});
    BoxCollider* zone = StaticBox("zone", {0, 0, 2}, {2, 2, 1}, true);
    zone->sceneObject().SetLayer(3);

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 2}, INFINITY, hit));
    EXPECT_EQ(hit.collider, zone);  // triggers count by default
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

    world.queriesHitTriggers = false;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.triangleIndex, -1);

    world.queriesHitTriggers = true;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, ~(1 << 3)));  // the zone's layer masked out
    EXPECT_EQ(hit.collider, near);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.5f, hit, ~(1 << 3)));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
}

TEST_F(PhysicsFixture, RaycastSeesBodiesMadeThisFrameAndMovedByCode) {
    RigidBody* ball = Ball("ball", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());
    ball->transform().SetPosition({0, 3, 0});
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsFixture, OverlapBoxFillsTheBufferUpToItsCapacity) {
    std::vector<Collider*> all;
    for (int i = 0; i < 7; ++i)
        all.push_back(StaticBox("b" + std::to_string(i), {i * 1.0f, 0, 0}, {0.5f, 0.5f, 0.5f}));
    Collider* buffer[8] = {};
    EXPECT_EQ(world.OverlapBoxNonAlloc({3, 0, 0}, {10, 1, 1}, buffer, 5, Quaternion::identity()), 5);
    std::sort(buffer, buffer + 5);
    EXPECT_EQ(std::unique(buffer, buffer + 5), buffer + 5);  // each collider once
    EXPECT_EQ(world.OverlapBoxNonAlloc({3, 0, 0}, {10, 1, 1}, buffer, 8, Quaternion::identity()), 7);
    EXPECT_EQ(world.OverlapBoxNonAlloc({3, 5, 0}, {10, 1, 1}, buffer, 8, Quaternion::identity()), 0);
    // A thin box turned by 45 degrees about y reaches the boxes at x = 1 and 2 only along its length.
    int n = world.OverlapBoxNonAlloc({0, 0, 0}, {0.1f, 0.1f, 0.1f}, buffer, 8, Quaternion::Euler(0, 45, 0));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(buffer[0], all[0]);
    all[0]->isTrigger = true;
    world.queriesHitTriggers = false;
    EXPECT_EQ(world.OverlapBoxNonAlloc({0, 0, 0}, {0.1f, 0.1f, 0.1f}, buffer, 8, Quaternion::identity()), 0);
}

TEST_F(PhysicsFixture, FlatCollidersTestPointsInTheirPlane) {
    SceneObject* o = Make("hit", {10, 20, 3});
    o->transform().SetLocalScale({2, 1, 1});
    auto* circle = o->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = {2, 2};
    auto* poly = o->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {2, 0}, {0, 2}};  // a right triangle in local space
    struct Case {
        Vector2 p;
        bool circle, box, poly;
    };
    const Case cases[] = {
        {{10, 20}, true, true, true},       // the origin: on the triangle's corner
        {{11.9f, 20}, true, true, true},    // x scaled by 2: radius 2, box half width 2
        {{10, 21.5f}, true, false, true},   // above the box (half height 1)
        {{12.5f, 20}, false, false, true},  // local x 1.25, y 0 lies on the triangle's bottom edge
        {{12, 21}, false, true, true},      // local (1, 1): the box corner, on the hypotenuse
        {{9, 19}, true, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p);
        EXPECT_EQ(circle->OverlapPoint(c.p), c.circle);
        EXPECT_EQ(box->OverlapPoint(c.p), c.box);
        EXPECT_EQ(poly->OverlapPoint(c.p), c.poly);
    }
    o->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(box->OverlapPoint({10.9f, 21.9f}));  // turned: half width 1 along x, 2 along y
    EXPECT_FALSE(box->OverlapPoint({11.5f, 20}));
}

}  // namespace physics_test
