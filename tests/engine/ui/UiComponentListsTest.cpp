// The event system's kept lists of canvases and raycasters against the walks of the whole scene
// that they replace: equal, order included, after every kind of scene change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

namespace {

// Raycast adds no result, so this component can be listed as a raycaster but never produces a hit.
struct TestRaycaster : UiRaycaster {
    void Raycast(const PointerEventData&, std::vector<UiRaycastResult>&) override {}
};

// The Kept methods read the event system's lists through the global Ctx(), while the Walked
// methods search this fixture's scene afresh on each call. Comparing them makes sense only while
// Ctx() resolves to this ctx. ctx is declared first because loop and scene are initialised from
// it.
struct ListsTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Scene& scene = ctx.scene();

    ListsTest() { ctx.log.SetMuted(true); }

    SceneObject* Object(const std::string& name, SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent ? &parent->transform() : nullptr, true);
    }
    // The path is resolved against the hierarchy as it stands at the call, inactive objects
    // included, so B/B1 is found as D/B1 once it has moved. Callers dereference the result
    // unchecked, so the path must exist.
    SceneObject* Get(const std::string& path) { return scene.Find(path); }

    std::vector<Canvas*> KeptCanvases() {
        std::vector<Canvas*> out;
        Ctx().ui().lists().ActiveCanvases(out);
        return out;
    }
    std::vector<UiRaycaster*> KeptRaycasters() { return Ctx().ui().lists().raycasters(); }
    std::vector<Canvas*> WalkedCanvases() const { return Canvas::ActiveCanvases(scene); }
    std::vector<UiRaycaster*> WalkedRaycasters() const { return scene.FindComponents<UiRaycaster>(); }
};

// Turns pointers into names so that a failed comparison can be read.
std::string Names(const std::vector<Canvas*>& canvases) {
    std::string s;
    for (Canvas* c : canvases) s += c->name() + " ";
    return s;
}

}  // namespace

TEST_F(ListsTest, KeptListsEqualTheWalkAfterEveryKindOfSceneChange) {
    // A:canvas{A1:canvas, A2:raycaster}  B{B1:canvas, B2:raycaster(disabled)}  C:canvas(inactive)
    // D:raycaster{D1:canvas}
    Object("A")->AddComponent<Canvas>();
    Object("A1", Get("A"))->AddComponent<Canvas>();
    Object("A2", Get("A"))->AddComponent<TestRaycaster>();
    Object("B");
    Object("B1", Get("B"))->AddComponent<Canvas>();
    Object("B2", Get("B"))->AddComponent<TestRaycaster>()->SetEnabled(false);
    Object("C")->AddComponent<Canvas>();
    Get("C")->SetActive(false);
    Object("D")->AddComponent<TestRaycaster>();
    Object("D1", Get("D"))->AddComponent<Canvas>();
    loop.RunFrames(1);

    auto canvasOf = [&](const std::string& path) { return Get(path)->GetComponent<Canvas>(); };
    // The template and its child live in the templates scene, not in the one being walked, so
    // their canvases must stay out of the kept lists until the Instantiate step copies them.
    SceneObject* tpl = ctx.templates().CreateObject("Popup", nullptr, true);
    tpl->AddComponent<Canvas>();
    ctx.templates().CreateObject("Inner", &tpl->transform(), true)->AddComponent<Canvas>();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The steps build on one another, so their order matters: D/B1 exists only after the
    // re-parenting, and C/F only after F is added. Each lookup sits inside its lambda and
    // therefore sees the scene that the earlier steps left behind.
    const std::vector<Change> changes = {
        {"a canvas on a new root", [&] { Object("E")->AddComponent<Canvas>(); }},
        {"a root canvas disabled (its nested canvas stays nested)",
         [&] { canvasOf("A")->SetEnabled(false); }},
        {"enabled again", [&] { canvasOf("A")->SetEnabled(true); }},
        {"an ancestor deactivated", [&] { Get("B")->SetActive(false); }},
        {"activated again", [&] { Get("B")->SetActive(true); }},
        {"an inactive canvas activated", [&] { Get("C")->SetActive(true); }},
        {"re-parented under a later root",
         [&] { Get("B/B1")->transform().SetParent(&Get("D")->transform()); }},
        {"moved before its sibling", [&] { Get("D/B1")->transform().SetSiblingIndex(0); }},
        {"a nested canvas moved to the root", [&] { Get("A/A1")->transform().SetParent(nullptr); }},
        {"a sorting order raised", [&] { canvasOf("A")->sortingOrder = 5; }},
        {"a sorting order lowered below the rest", [&] { canvasOf("E")->sortingOrder = -1; }},
        {"a canvas added above two root canvases", [&] { Get("D")->AddComponent<Canvas>(); }},
        {"that canvas component destroyed",
         [&] {
             // Destroy alone leaves the work for later; ProcessDestroyed carries it out now,
             // before the comparison. With D's canvas gone, B1 and D1 below it are root canvases
             // again.
             scene.Destroy(canvasOf("D"));
             scene.ProcessDestroyed();
         }},
        {"an object destroyed at the end of the frame",
         [&] {
             scene.Destroy(Get("E"));
             scene.ProcessDestroyed();
         }},
        {"an object tree destroyed at once", [&] { scene.DestroyImmediate(Get("D")); }},
        {"a disabled raycaster added",
         [&] { Object("F", Get("C"))->AddComponent<TestRaycaster>()->SetEnabled(false); }},
        {"a raycaster's object deactivated", [&] { Get("C/F")->SetActive(false); }},
        {"activated under a deactivated parent",
         [&] {
             // C goes inactive first, so F's own flag turns on while its parent is off, and F must
             // stay unlisted. The difference this step makes is that C's canvas leaves the list.
             Get("C")->SetActive(false);
             Get("C/F")->SetActive(true);
         }},
        {"re-parented out of the inactive parent",
         [&] { Get("C/F")->transform().SetParent(&Get("A")->transform()); }},
        {"two canvases on one object",
         [&] {
             SceneObject* g = Object("G");
             g->AddComponent<Canvas>();
             g->AddComponent<Canvas>();
         }},
        {"a tree with a nested canvas instantiated",
         [&] { scene.Instantiate(*tpl, &Get("B")->transform()); }},
        {"a root object moved under an object made later",
         [&] { Get("A")->transform().SetParent(&Get("G")->transform()); }},
    };

    std::vector<Canvas*> canvases = WalkedCanvases();
    std::vector<UiRaycaster*> raycasters = WalkedRaycasters();
    // Each later step is judged against this starting state, so a mismatch here ends the test.
    ASSERT_EQ(KeptCanvases(), canvases);
    ASSERT_EQ(KeptRaycasters(), raycasters);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Read in the middle of a frame as well as at its start: nothing waits for the next frame.
        change.apply();
        std::vector<Canvas*> walked = WalkedCanvases();
        std::vector<UiRaycaster*> walkedRaycasters = WalkedRaycasters();
        // Guards against an empty step: if neither walked list changed, stale kept lists would
        // pass the comparisons below. The disabled raycaster F meets this only because the walk
        // lists disabled components on active objects.
        EXPECT_TRUE(walked != canvases || walkedRaycasters != raycasters) << "the change changes nothing";
        // Names make a failure readable; the pointer comparison after it also tells apart canvases
        // that share a name, such as the two on G.
        EXPECT_EQ(Names(KeptCanvases()), Names(walked));
        EXPECT_EQ(KeptCanvases(), walked);
        EXPECT_EQ(KeptRaycasters(), walkedRaycasters);
        loop.RunFrames(1);
        EXPECT_EQ(KeptCanvases(), WalkedCanvases());
        // The walk taken right after this change becomes the baseline that the next change must
        // differ from.
        canvases = walked;
        raycasters = walkedRaycasters;
    }
}

namespace {

// Reads the kept lists and the walk from a disable hook, while a deactivation is under way.
struct Probe : Component {
    // Filled inside the hook and checked by the test once SetActive has returned.
    std::vector<Canvas*> kept, walked;
    void OnDisable() override {
        Ctx().ui().lists().ActiveCanvases(kept);
        walked = Canvas::ActiveCanvases(Ctx().scene());
    }
};

}  // namespace

TEST_F(ListsTest, HooksThatRunDuringAChangeSeeWhatTheWalkSees) {
    SceneObject* top = Object("Top");
    auto* probe = top->AddComponent<Probe>();
    Object("Inner", top)->AddComponent<Canvas>();
    Object("Other")->AddComponent<Canvas>();
    loop.RunFrames(1);
    ASSERT_EQ(KeptCanvases().size(), 2u);

    top->SetActive(false);  // the probe's hook runs before the children are marked inactive
    // Inner already drops out of the walk because its parent is off, which leaves one canvas of
    // two. The size check also proves that the hook ran; otherwise two empty vectors would compare
    // equal.
    ASSERT_EQ(probe->walked.size(), 1u);
    EXPECT_EQ(probe->kept, probe->walked);
    EXPECT_EQ(KeptCanvases(), WalkedCanvases());
}

TEST_F(ListsTest, AnUnchangedSceneIsNotListedAgain) {
    Object("Canvas")->AddComponent<Canvas>();
    Object("Hit")->AddComponent<TestRaycaster>();
    Object("World");
    // Lets the lists settle, so that the count read next holds no rebuild caused by the setup.
    loop.RunFrames(2);
    const uint64_t rebuilds = Ctx().ui().lists().rebuildCount();
    // Moving objects, and components that are no canvas or raycaster, leave the lists alone.
    Get("World")->transform().SetPosition({1, 2, 3});
    Get("World")->AddComponent<Probe>();
    loop.RunFrames(5);
    EXPECT_EQ(Ctx().ui().lists().rebuildCount(), rebuilds);
    Get("World")->SetActive(false);
    loop.RunFrames(1);
    // World has no canvas or raycaster, yet a change of active state still counts as one. Its
    // Probe reads the lists from OnDisable during the deactivation, so that read and the following
    // frame together may cost a single rebuild.
    EXPECT_EQ(Ctx().ui().lists().rebuildCount(), rebuilds + 1);
}
