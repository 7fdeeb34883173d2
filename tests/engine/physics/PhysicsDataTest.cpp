/*
 * Loads an arena of bodies and colliders from JSON text, checks that the authored values reached
 * the components, then copies the ball and lets both balls fall. The copy is made before any step,
 * so the two start from equal state and must come to rest at the same height. The simulation thus
 * checks that the loaded shapes and the cloned components really work in the physics world, not
 * just that their fields match.
 */
#include "PhysicsFixture.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"

namespace physics_test {

TEST_F(PhysicsFixture, BodiesAndCollidersAreAuthoredInDataAndCopiedByInstantiate) {
    const char* text = R"({"name": "Arena", "children": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Gate", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [3, 3, 3]}]},
        {"name": "Ball", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25, "center": [0, 0, 0]},
                        {"type": "RigidBody", "mass": 2.5, "drag": 0.1, "angularDrag": 0.2, "useGravity": true,
                         "isKinematic": false, "constraints": 112}]},
        {"name": "Pill", "transform": {"position": [4, 3, 0]},
         "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2}]},
        {"name": "Hit", "components": [{"type": "CircleCollider2D", "offset": [1, 0], "radius": 0.5},
                                        {"type": "BoxCollider2D", "size": [2, 1]},
                                        {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]}]})";
    DataError error;
    SceneObject* arena =
        DataLoader::LoadText(ctx.scene(), ctx.resources(), text, "Arena.json", nullptr, &error);
    // A failed load stops the test here with the loader's message, before the lookups below
    // dereference their results.
    ASSERT_NE(arena, nullptr) << error.ToString();
    SceneObject* ball = ctx.scene().Find("Arena/Ball");
    auto* rb = ball->GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
    EXPECT_FLOAT_EQ(rb->drag, 0.1f);
    // The data stores the constraints as a plain number, so 112 has to stay equal to
    // FreezeRotation.
    EXPECT_EQ(rb->constraints, FreezeRotation);
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->radius, 0.25f);
    EXPECT_EQ(ctx.scene().Find("Arena/Pill")->GetComponent<CapsuleCollider>()->direction, 2);
    EXPECT_TRUE(ctx.scene().Find("Arena/Gate")->GetComponent<BoxCollider>()->isTrigger);
    SceneObject* hit = ctx.scene().Find("Arena/Hit");
    // The circle is centred at x = 1 with radius 0.5 and covers 0.5 to 1.5; if the offset were
    // lost, 1.4 would lie outside.
    EXPECT_TRUE(hit->GetComponent<CircleCollider2D>()->OverlapPoint({1.4f, 0}));
    EXPECT_EQ(hit->GetComponent<PolygonCollider2D>()->points.size(), 3u);
    EXPECT_EQ(hit->GetComponent<BoxCollider2D>()->size, (Vector2{2, 1}));

    SceneObject* copy = ctx.scene().Instantiate(*ball);
    // One metre aside keeps the balls apart, as their radii add up to 0.5, yet stays inside the
    // gate, which spans x from -1.5 to 1.5.
    copy->transform().SetPosition({1, 3, 0});
    Recorder* onCopy = Record(copy);
    RunSeconds(1.5f);
    // The ground's top is at y = 0 (-0.5 plus half of 1), so a ball of radius 0.25 rests with its
    // centre at 0.25.
    EXPECT_NEAR(rb->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(copy->transform().position().y, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(copy->GetComponent<RigidBody>()->mass(), 2.5f);
    EXPECT_EQ(onCopy->Count("TriggerEnter", ctx.scene().Find("Arena/Gate")->GetComponent<Collider>()), 1);
}

}  // namespace physics_test
