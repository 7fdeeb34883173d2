/*
 * Copies live object trees with Scene::Instantiate and checks what the copy shares with its
 * source. Components are copied through their DescribeFields lists, and a reference is redirected
 * when its target lies inside the copied tree and kept when it lies outside. The first test builds
 * a tree with references of both kinds, copies it whole and in part, then destroys the original to
 * show which links depended on it. The second covers keeping the world position and a component
 * type the registry does not know.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace instantiate_test {

// Puts a reference two levels down, in a record inside a list, where remapping has to follow the
// field lists to find it.
struct TestSpot {
    engine::Ref<engine::Transform> where;
    float weight = 0;
    static void DescribeFields(engine::FieldList<TestSpot>& f) {
        f.Add("where", &TestSpot::where);
        f.Add("weight", &TestSpot::weight);
    }
};

class TestHolder : public engine::Component {
    ENGINE_COMPONENT(TestHolder)
  public:
    int value = 0;
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::Transform> transformRef;
    engine::Ref<TestHolder> peer;
    std::vector<TestSpot> spots;
    // Left out of DescribeFields, so it is not carried over and counts only the wakes of its own
    // component.
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

void TestHolder::DescribeFields(engine::FieldList<TestHolder>& f) {
    f.Add("value", &TestHolder::value);
    f.Add("object", &TestHolder::object);
    f.Add("transformRef", &TestHolder::transformRef);
    f.Add("peer", &TestHolder::peer);
    f.Add("spots", &TestHolder::spots);
}

// Neither registered nor given a field list, so Instantiate has no means to copy it.
struct Unregistered : engine::Component {};

}  // namespace instantiate_test

using namespace engine;
using instantiate_test::TestHolder;

TEST(Instantiate, CopiesATreeRemappingReferencesInsideAndKeepingThoseOutside) {
    ComponentRegistry::Instance().Register<TestHolder>("TestHolder");
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Scene& scene = ctx.scene();
    SceneObject* outside = scene.CreateObject("outside");
    auto* outsideHolder = outside->AddComponent<TestHolder>();

    SceneObject* root = scene.CreateObject("root");
    root->transform().SetLocalPosition({1, 2, 3});
    root->SetTag("Player");
    root->SetLayer(8);
    SceneObject* arm = scene.CreateObject("arm", &root->transform());
    arm->transform().SetLocalPosition({0, 1, 0});
    SceneObject* hidden = scene.CreateObject("hidden", &root->transform());
    hidden->SetActive(false);
    auto* top = root->AddComponent<TestHolder>();
    auto* armHolder = arm->AddComponent<TestHolder>();
    top->value = 42;
    top->object = arm;
    top->transformRef = &arm->transform();
    top->peer = armHolder;
    // One target inside the tree and one outside it in the same list, so both rules are tested
    // side by side.
    top->spots = {{&hidden->transform(), 0.5f}, {&outside->transform(), 2}};
    // The arm points out of the tree here and up to its root in the next line; which of these
    // counts as outside depends on whether root or only arm is copied.
    armHolder->peer = outsideHolder;
    armHolder->object = root;

    SceneObject* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    SceneObject* copy = scene.Instantiate(*root, &parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, root);
    EXPECT_EQ(copy->name(), "root");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_EQ(copy->transform().localPosition().x, 1);
    // The local position is kept by default, so the parent's offset is added: 10 + 1 = 11.
    EXPECT_EQ(copy->transform().position().x, 11);

    SceneObject* copyArm = &copy->transform().Find("arm")->sceneObject();
    SceneObject* copyHidden = &copy->transform().Find("hidden")->sceneObject();
    EXPECT_FALSE(copyHidden->activeSelf());
    auto* ct = copy->GetComponent<TestHolder>();
    auto* ca = copyArm->GetComponent<TestHolder>();
    ASSERT_TRUE(ct && ca);
    EXPECT_EQ(ct->value, 42);
    EXPECT_EQ(ct->object.get(), copyArm);
    EXPECT_EQ(ct->transformRef.get(), &copyArm->transform());
    EXPECT_EQ(ct->peer.get(), ca);
    ASSERT_EQ(ct->spots.size(), 2u);
    EXPECT_EQ(ct->spots[0].where.get(), &copyHidden->transform()) << "inside a nested record in a list";
    EXPECT_EQ(ct->spots[0].weight, 0.5f);
    EXPECT_EQ(ct->spots[1].where.get(), &outside->transform()) << "outside the tree: kept";
    EXPECT_EQ(ca->peer.get(), outsideHolder);
    EXPECT_EQ(ca->object.get(), copy);
    EXPECT_EQ(ct->awakeCount, 1) << "woken once, after every field was set";

    // Instantiating a component returns the matching component of the copy.
    TestHolder* armCopy = scene.Instantiate(*armHolder);
    // Only the arm's subtree is copied this time, so root is now outside and armCopy->object still
    // points to the original root.
    ASSERT_NE(armCopy, nullptr);
    EXPECT_NE(armCopy, armHolder);
    EXPECT_EQ(armCopy->peer.get(), outsideHolder);
    // No parent was passed, so the copy stands at the top level although the original arm has a
    // parent.
    EXPECT_EQ(&armCopy->sceneObject().transform(), armCopy->sceneObject().transform().root());

    // The copy is independent: destroying the original leaves it intact.
    scene.Destroy(root);
    // A frame is run so that the destruction has been carried out before the references are
    // tested.
    loop.RunFrames(1);
    // This reference was redirected to the copied arm, so it survives the original.
    EXPECT_TRUE(ct->object);
    EXPECT_FALSE(armCopy->object) << "pointed at the destroyed original";
}

TEST(Instantiate, WorldPositionStaysAndUnregisteredTypes) {
    EngineContext ctx{1};
    ctx.log.SetMuted(true);
    Scene& scene = ctx.scene();
    SceneObject* o = scene.CreateObject("o");
    o->transform().SetLocalPosition({5, 0, 0});
    o->AddComponent<instantiate_test::Unregistered>();
    SceneObject* parent = scene.CreateObject("parent");
    parent->transform().SetLocalPosition({2, 0, 0});
    // With true as the last argument the world position is kept and the local one is worked out
    // from it: 5 - 2 = 3 under the parent at 2.
    SceneObject* copy = scene.Instantiate(*o, &parent->transform(), true);
    EXPECT_FLOAT_EQ(copy->transform().position().x, 5);
    EXPECT_FLOAT_EQ(copy->transform().localPosition().x, 3);
    // The object is still copied, only without the unknown component, and the loss is reported by
    // exactly one error.
    EXPECT_TRUE(copy->components().empty());
    EXPECT_EQ(ctx.log.Texts(LogLevel::Error).size(), 1u);
}
