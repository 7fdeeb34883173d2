/*
 * Checks transform arithmetic and the parent-child tree against values worked out by hand. The
 * fixture builds one parent with one child, reached as p and c, and each test places them through
 * local setters, then reads world values or goes the other way. Steps inside a test build on each
 * other, so most expected numbers depend on the placement left by the lines before.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct TransformFixture : ::testing::Test {
    EngineContext ctx{1};
    Scene& scene = ctx.scene();
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* child = scene.CreateObject("child", &parent->transform());
    Transform& p = parent->transform();
    Transform& c = child->transform();
};

}  // namespace

TEST_F(TransformFixture, WorldPlacementComposesThroughTheParentChain) {
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // local +z points along world +x
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // The child's z of 1 is doubled to 2, turned onto +x and added to the parent's 10, giving 12.
    ExpectNear(c.position(), {12, 0, 0});
    ExpectNear(c.forward(), {1, 0, 0});
    ExpectNear(c.lossyScale(), {2, 2, 2});
    ExpectNear(c.TransformPoint({0, 0, 1}), {14, 0, 0});
    ExpectNear(c.InverseTransformPoint({14, 0, 0}), {0, 0, 1});

    // Setting the world position writes the local one through the parent's inverse.
    c.SetPosition({10, 4, 0});
    // The offset from the parent is (0, 4, 0); the turn about y leaves it alone and the scale of 2
    // halves it.
    ExpectNear(c.localPosition(), {0, 2, 0});
    c.SetRotation(Quaternion::identity());
    // Undoing the parent's 90 degrees takes -90, which is reported as 270.
    ExpectNear(c.localEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(TransformFixture, ReparentingKeepsWorldOrLocalPlacement) {
    SceneObject* other = scene.CreateObject("other");
    other->transform().SetLocalPosition({0, 5, 0});
    other->transform().SetLocalScale({2, 1, 1});
    c.SetLocalPosition({1, 1, 1});
    p.SetLocalPosition({3, 0, 0});
    Vector3 world = c.position();

    c.SetParent(&other->transform(), true);
    ExpectNear(c.position(), world);
    // World (4, 1, 1) minus the new parent's (0, 5, 0) is (4, -4, 1), and dividing by its scale
    // (2, 1, 1) gives (2, -4, 1).
    ExpectNear(c.localPosition(), {2, -4, 1});
    // To keep a world scale of 1 under a parent scaled by 2, the local x scale became 0.5, which
    // the later checks still see.
    ExpectNear(c.lossyScale(), {1, 1, 1});
    EXPECT_EQ(c.parent(), &other->transform());
    EXPECT_EQ(p.childCount(), 0u);

    c.SetParent(&p, false);
    ExpectNear(c.localPosition(), {2, -4, 1});
    ExpectNear(c.position(), {5, -4, 1});
    ExpectNear(c.localScale(), {0.5f, 1, 1});

    // To the root, and a refused cycle.
    c.SetParent(nullptr, true);
    ExpectNear(c.position(), {5, -4, 1});
    EXPECT_EQ(scene.roots().size(), 3u);
    c.SetParent(&p);
    // c is already a child of p, so this would close a loop; the call leaves p at the root.
    p.SetParent(&c);
    EXPECT_EQ(p.parent(), nullptr);
}

TEST_F(TransformFixture, FindByPathAndSiblingOrder) {
    SceneObject* g = scene.CreateObject("grand", &c);
    SceneObject* second = scene.CreateObject("second", &p);
    EXPECT_EQ(p.Find("child/grand"), &g->transform());
    EXPECT_EQ(p.Find("child/none"), nullptr);
    // A scene path starts with the root's own name, whereas Transform::Find starts below the
    // transform it is called on.
    EXPECT_EQ(scene.Find("parent/child/grand"), g);
    EXPECT_EQ(second->transform().GetSiblingIndex(), 1);
    second->transform().SetSiblingIndex(0);
    EXPECT_EQ(p.GetChild(0), &second->transform());
    EXPECT_TRUE(g->transform().IsChildOf(&p));
    EXPECT_EQ(g->transform().root(), &p);
}

TEST_F(TransformFixture, LookAtAndVersion) {
    p.SetLocalPosition({0, 0, 0});
    uint64_t v = p.version();
    p.LookAt({0, 0, -5});
    EXPECT_GT(p.version(), v);
    ExpectNear(p.forward(), {0, 0, -1});
    p.LookAt({3, 0, 0});
    ExpectNear(p.forward(), {1, 0, 0});
    ExpectNear(p.up(), {0, 1, 0});
}
