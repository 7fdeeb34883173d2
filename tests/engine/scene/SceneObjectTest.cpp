/*
 * Checks the life cycle of scene objects and their components: hook order, activation through the
 * hierarchy, component lookup, deferred and immediate destruction, and which hooks the frame loop
 * calls. Most tests share a fixture whose logging components append "label.Hook" to one list,
 * which is compared with the exact expected sequence. Activation and creation fire hooks inside
 * the call itself, while Start, Update and ordinary destruction need a frame, so where a test runs
 * its frames is part of what it checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

// Points at the running fixture's list, and is null outside a SceneFixture test, when Say records
// nothing.
std::vector<std::string>* g_hooks = nullptr;

struct HookLogger : Component {
    HookLogger() = default;
    // AddComponent passes its arguments on to this constructor, so a test can tell one logger's
    // lines from another's.
    explicit HookLogger(std::string l) : label(std::move(l)) {}
    std::string label = "h";
    void Say(const char* what) {
        if (g_hooks) g_hooks->push_back(label + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};
// An empty pair for lookups: a search for Base must also find a Derived.
struct Base : Component {};
struct Derived : Base {};

struct SceneFixture : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Scene& scene = ctx.scene();
    std::vector<std::string> hooks;
    SceneFixture() { g_hooks = &hooks; }
    ~SceneFixture() override {
        // Shut down while the list still exists and g_hooks still points to it. Members are
        // destroyed in reverse order, so hooks goes before ctx, and a logger reached during a
        // later teardown must not write to it.
        ctx.Shutdown();
        g_hooks = nullptr;
    }
};

}  // namespace

TEST_F(SceneFixture, HooksRunInOrderAcrossActivation) {
    SceneObject* o = scene.CreateObject("o");
    o->AddComponent<HookLogger>();
    EXPECT_EQ(hooks, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    loop.RunFrames(1);
    o->SetActive(false);
    loop.RunFrames(1);  // no Update while inactive
    o->SetActive(true);
    loop.RunFrames(1);
    // Awake and Start appear once only: the second activation brings back just OnEnable, and the
    // next frame goes straight to Update.
    EXPECT_EQ(hooks, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start", "h.Update", "h.OnDisable",
                                               "h.OnEnable", "h.Update"}));
}

TEST_F(SceneFixture, ComponentsUnderAnInactiveParentWakeWhenItIsActivated) {
    SceneObject* parent = scene.CreateObject("parent");
    parent->SetActive(false);
    SceneObject* child = scene.CreateObject("child", &parent->transform());
    auto* h = child->AddComponent<HookLogger>();
    // activeSelf is the object's own flag; activeInHierarchy also needs every ancestor to be
    // active.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(h->isActiveAndEnabled());
    loop.RunFrames(1);
    EXPECT_TRUE(hooks.empty());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(hooks, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));

    // Moving an active object under an inactive parent disables it.
    SceneObject* off = scene.CreateObject("off");
    off->SetActive(false);
    hooks.clear();
    child->transform().SetParent(&off->transform(), false);
    EXPECT_EQ(hooks, (std::vector<std::string>{"h.OnDisable"}));

    // Disabling the component itself.
    child->transform().SetParent(nullptr);
    // Leaving the inactive parent enables the component again, so the list is cleared after the
    // move to keep that hook out of the next check.
    hooks.clear();
    h->SetEnabled(false);
    loop.RunFrames(1);
    h->SetEnabled(true);
    loop.RunFrames(1);
    // Start shows up this late because no frame has yet run with the component enabled: the first
    // frame after waking came when it was already disabled.
    EXPECT_EQ(hooks, (std::vector<std::string>{"h.OnDisable", "h.OnEnable", "h.Start", "h.Update"}));
}

TEST_F(SceneFixture, GetComponentFindsDerivedTypesInChildrenParentsAndTheScene) {
    SceneObject* root = scene.CreateObject("root");
    SceneObject* mid = scene.CreateObject("mid", &root->transform());
    SceneObject* leaf = scene.CreateObject("leaf", &mid->transform());
    auto* d = mid->AddComponent<Derived>();
    auto* b = leaf->AddComponent<Base>();
    EXPECT_EQ(mid->GetComponent<Base>(), d);
    EXPECT_EQ(mid->GetComponent<Derived>(), d);
    EXPECT_EQ(leaf->GetComponent<Derived>(), nullptr);
    // The root has no component of its own, so the search goes down and meets mid before leaf. The
    // list of all matches below keeps that same order, parent before child.
    EXPECT_EQ(root->GetComponentInChildren<Base>(), d);
    EXPECT_EQ(leaf->GetComponentInParent<Derived>(), d);
    EXPECT_EQ(root->GetComponentsInChildren<Base>(), (std::vector<Base*>{d, b}));
    EXPECT_EQ(scene.FindComponent<Base>(), d);
    // This hides both components, since leaf sits under mid. Searches skip inactive objects unless
    // given true.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), d);
    EXPECT_EQ(scene.FindComponents<Base>().size(), 0u);
    EXPECT_EQ(scene.FindComponents<Base>(true).size(), 2u);
}

TEST_F(SceneFixture, DestructionIsDeferredToTheEndOfTheFrame) {
    SceneObject* o = scene.CreateObject("o");
    SceneObject* kid = scene.CreateObject("kid", &o->transform());
    auto* h = kid->AddComponent<HookLogger>();
    Ref<SceneObject> ro(o);
    Ref<HookLogger> rh(h);
    Ref<Transform> rt(&kid->transform());
    loop.RunFrames(1);
    hooks.clear();

    // Marks the whole subtree as destroyed at once, but leaves memory, names and references usable
    // and calls no hooks until the frame ends.
    scene.Destroy(o);
    EXPECT_TRUE(kid->isDestroyed());
    EXPECT_TRUE(h->isDestroyed());
    EXPECT_TRUE(ro) << "still readable until the end of the frame";
    EXPECT_EQ(rh.get(), h);
    EXPECT_EQ(kid->name(), "kid");
    EXPECT_TRUE(hooks.empty());
    scene.Destroy(o);  // twice is harmless

    loop.RunFrames(1);  // a destroyed object's components get no Update
    // One of each, although Destroy was called twice, and no Update in between.
    EXPECT_EQ(hooks, (std::vector<std::string>{"h.OnDisable", "h.OnDestroy"}));
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rh);
    EXPECT_FALSE(rt);
    EXPECT_EQ(rh.get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(SceneFixture, DestroyingOneComponentAndImmediateDestruction) {
    SceneObject* o = scene.CreateObject("o");
    auto* h = o->AddComponent<HookLogger>();
    auto* b = o->AddComponent<Base>();
    scene.Destroy(h);
    // A component marked for destruction is still found until the frame has run.
    EXPECT_EQ(o->GetComponent<HookLogger>(), h);
    loop.RunFrames(1);
    EXPECT_EQ(o->GetComponent<HookLogger>(), nullptr);
    EXPECT_EQ(o->GetComponent<Base>(), b);

    Ref<Base> rb(b);
    // Needs no frame: the reference is empty and the object count zero as soon as the call
    // returns.
    scene.DestroyImmediate(o);
    EXPECT_FALSE(rb);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(SceneFixture, ObjectsCreatedDuringUpdateStartNextPass) {
    struct Spawner : Component {
        int spawned = 0;
        void Update() override {
            // The post-increment makes only the first Update spawn, however many frames run.
            if (spawned++ == 0) sceneObject().scene().CreateObject("late")->AddComponent<HookLogger>("late");
        }
    };
    scene.CreateObject("s")->AddComponent<Spawner>();
    loop.RunFrames(2);
    // The first frame gives Awake and OnEnable, inside AddComponent; Start and Update come in the
    // second. Had the new object joined the pass that created it, there would be two Updates here.
    EXPECT_EQ(hooks, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST(SceneObjectTeardownTest, DestroyingAParentOfManyChildrenTakesTheWholeTreeAndOnlyIt) {
    EngineContext ctx{1};
    Scene& scene = ctx.scene();
    SceneObject* keep = scene.CreateObject("Keep");
    SceneObject* parent = scene.CreateObject("Parent", &keep->transform());
    SceneObject* sibling = scene.CreateObject("Sibling", &keep->transform());
    // References rather than raw pointers, because they can still be tested after their objects
    // are gone.
    std::vector<Ref<SceneObject>> kids;
    // Makes 40,000 objects under one parent, so a teardown whose cost grows with the square of the
    // child count would show as a very slow test.
    for (int i = 0; i < 20000; ++i) {
        SceneObject* child = scene.CreateObject("Child", &parent->transform());
        scene.CreateObject("Grandchild", &child->transform());
        kids.emplace_back(child);
    }
    scene.Destroy(parent);
    FrameLoop loop{ctx};
    loop.RunFrames(1);
    for (auto& k : kids) EXPECT_FALSE(k) << "a child outlived its parent";
    // Of Keep's two children only Sibling is left, moved from index 1 to index 0.
    ASSERT_EQ(keep->transform().childCount(), 1u);
    EXPECT_EQ(keep->transform().GetChild(0), &sibling->transform());
    EXPECT_EQ(scene.Find("Keep/Sibling"), sibling);
}

namespace {
// Counts its per-frame and per-step hooks. Each override calls the base one first, as an
// override may; the counts must match those of a component whose overrides do not.
struct BaseCallingHooks : Component {
    ENGINE_COMPONENT(BaseCallingHooks)
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    void Update() override {
        Component::Update();
        ++updates;
    }
    void FixedUpdate() override {
        Component::FixedUpdate();
        ++fixedUpdates;
    }
    void LateUpdate() override {
        Component::LateUpdate();
        ++lateUpdates;
    }
};
void BaseCallingHooks::DescribeFields(FieldList<BaseCallingHooks>&) {}
// Takes its hooks from the class above.
struct InheritedHooks : BaseCallingHooks {};
// Overrides only Update, and privately.
class PrivateUpdate : public Component {
  public:
    int updates = 0;

  private:
    // Being private does not stop a call through Component, because access is checked against the
    // type the call is made through.
    void Update() override { ++updates; }
};
// The yardstick: its counts are what the other components must reach, so the test needs no fixed
// number of steps.
struct PlainHooks : Component {
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { ++lateUpdates; }
};
}  // namespace

TEST_F(SceneFixture, AnOverrideThatCallsItsBaseHookIsStillCalledEveryFrameAndStep) {
    // Must come before Instantiate below, which makes its copy through the registry.
    ComponentRegistry::Instance().Register<BaseCallingHooks>("BaseCallingHooks");
    SceneObject* o = scene.CreateObject("o");
    auto* plain = o->AddComponent<PlainHooks>();
    auto* inherited = o->AddComponent<InheritedHooks>();
    auto* privateUpdate = o->AddComponent<PrivateUpdate>();
    auto* calling = scene.CreateObject("calling")->AddComponent<BaseCallingHooks>();
    // A copy is made through the registry, the way data files make components.
    auto* copied = scene.Instantiate(*calling);
    ASSERT_NE(copied, nullptr);
    loop.RunFrames(30);

    // Guards the comparisons below, which would also hold if no fixed step had run and all the
    // counts were zero.
    ASSERT_GT(plain->fixedUpdates, 5);
    // The casts give the list a single element type. All the components existed before the first
    // frame, so their counts start level and must stay equal.
    for (BaseCallingHooks* c : {calling, static_cast<BaseCallingHooks*>(inherited), copied}) {
        EXPECT_EQ(c->updates, plain->updates);
        EXPECT_EQ(c->fixedUpdates, plain->fixedUpdates);
        EXPECT_EQ(c->lateUpdates, plain->lateUpdates);
    }
    EXPECT_EQ(privateUpdate->updates, plain->updates);
}
