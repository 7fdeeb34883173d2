/*
 * Checks how FxView plays, stops, tints and cleans up a group of particle systems. The fixture
 * builds a view with two short systems, and a test starts CoPlay as a routine on a separate host
 * object, then moves time on with the frame loop. What a test reads back is the routine's handle,
 * the view's playing flag and whether the systems' objects are active. The material tests rely on
 * counters of created and released copies instead of time.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "kit/Views/FxView.h"

using namespace engine;
using Tessel::Scripts::Views::FxView;

namespace {

struct Host : Component {};

// An effect of two systems that emit for 0.5 s, particles living 0.5 s: dead after about 1 s.
struct FxViewTest : ::testing::Test {
    // The order of these members matters: loop and host are built from ctx, and the constructor
    // body, which fills the view, runs after all of them.
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("Host")->AddComponent<Host>();
    FxView* fx = nullptr;
    std::vector<ParticleSystem*> systems;

    FxViewTest() {
        SceneObject* root = ctx.scene().CreateObject("Fx");
        fx = root->AddComponent<FxView>();
        for (int i = 0; i < 2; ++i) systems.push_back(AddSystem(*root, "System" + std::to_string(i), true));
    }
    ParticleSystem* AddSystem(SceneObject& root, const std::string& name, bool withRenderer) {
        SceneObject* obj = ctx.scene().CreateObject(name, &root.transform());
        auto* ps = obj->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        ps->main.startLifetime = 0.5f;
        // Keeps the systems idle until the view starts them, so that emission seen in a test comes
        // from the view's own calls.
        ps->main.playOnAwake = false;
        ps->main.startColor = Color(1, 1, 1, 0.8f);
        ps->emission.rateOverTime = 40;
        if (withRenderer) {
            auto* r = obj->AddComponent<ParticleSystemRenderer>();
            // Each system gets a material of its own, so the override test can count one copy per
            // system.
            r->sharedMaterials = {std::make_shared<Material>(Shader::Find("Unlit/Color"))};
        }
        fx->_particles.emplace_back(ps);
        return ps;
    }
    bool AllActive(bool active) const {
        for (auto* ps : systems)
            if (ps->sceneObject().activeSelf() != active) return false;
        return true;
    }
};

}  // namespace

TEST_F(FxViewTest, PlayRunsUntilEverySystemIsDeadThenDeactivatesAndClearsPlaying) {
    fx->Initialize();
    // Switched off beforehand so that the check for active objects below proves CoPlay turned them
    // on.
    for (auto* ps : systems) ps->sceneObject().SetActive(false);
    auto h = host->StartRoutine(fx->CoPlay());
    // The flag can be read without running a frame because StartRoutine carries the routine up to
    // its first wait.
    EXPECT_TRUE(fx->playing());
    EXPECT_TRUE(AllActive(true));
    EXPECT_TRUE(systems[0]->isEmitting());
    int frames = 0;
    // The limit of 300 frames turns a play that never ends into a failed check instead of an
    // endless loop.
    while (h.running() && frames < 300) {
        loop.RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(h.running());
    EXPECT_NEAR(frames, 60, 8);  // about one second of frames
    EXPECT_FALSE(fx->playing());
    EXPECT_TRUE(AllActive(false));
}

TEST_F(FxViewTest, StopDuringPlayEndsAtTheNextTestWithoutCleanUp) {
    auto h = host->StartRoutine(fx->CoPlay());
    loop.RunFrames(10);
    ASSERT_TRUE(h.running());
    fx->Stop();
    loop.RunFrames(1);
    EXPECT_FALSE(h.running());
    // A play cut short by Stop skips the closing steps of a natural end, so the flag stays true
    // and the objects stay active. A caller cannot take playing() as proof that a routine is still
    // running.
    EXPECT_TRUE(fx->playing());
    EXPECT_TRUE(AllActive(true));
    // The next play starts afresh.
    auto h2 = host->StartRoutine(fx->CoPlay());
    loop.RunFrames(5);
    EXPECT_TRUE(h2.running());
}

TEST_F(FxViewTest, StopWhenEverySystemIsAlreadyDeadEndsNormally) {
    auto h = host->StartRoutine(fx->CoPlay());
    loop.RunFrames(5);
    for (auto* ps : systems) {
        ps->Stop();
        // Stopping leaves the particles already emitted alive; clearing removes them too, so both
        // systems are dead when the view is stopped. The play then counts as finished and does its
        // closing steps.
        ps->Clear();
    }
    fx->Stop();
    loop.RunFrames(1);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(fx->playing());
    EXPECT_TRUE(AllActive(false));
}

TEST_F(FxViewTest, EmptyViewEndsInItsFirstStep) {
    fx->_particles.clear();
    auto h = host->StartRoutine(fx->CoPlay());
    // With no system to wait for, the routine is over before StartRoutine returns, and the flag is
    // already back to false.
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(fx->playing());
}

TEST_F(FxViewTest, NewerPlayTakesOverFromAnOlderOneThatStillWaits) {
    auto first = host->StartRoutine(fx->CoPlay());
    loop.RunFrames(10);
    auto second = host->StartRoutine(fx->CoPlay());
    loop.RunFrames(1);
    EXPECT_FALSE(first.running());  // bowed out without touching the view
    EXPECT_TRUE(second.running());
    // Both routines share one flag. If the older one did its closing steps on the way out, it
    // would clear the flag and switch off the objects the newer play is using.
    EXPECT_TRUE(fx->playing());
    EXPECT_TRUE(AllActive(true));
}

TEST_F(FxViewTest, EmissionSwitchesLeavePlayingAndActiveStateAlone) {
    fx->StartEmit();
    for (auto* ps : systems) EXPECT_TRUE(ps->isEmitting());
    loop.RunFrames(5);
    // At 40 particles a second, five frames of about a sixtieth of a second make roughly three.
    EXPECT_GT(systems[0]->particleCount(), 0);
    fx->StopEmit();
    for (auto* ps : systems) EXPECT_FALSE(ps->isEmitting());
    EXPECT_GT(systems[0]->particleCount(), 0);  // emitted particles live on
    EXPECT_FALSE(fx->playing());
    EXPECT_TRUE(AllActive(true));
}

TEST_F(FxViewTest, SetColorKeepsEachSystemsStartAlpha) {
    systems[1]->main.startColor = Color(0, 0, 0, 0.3f);
    fx->SetColor(Color(0.1f, 0.2f, 0.3f, 0.2f));
    // The alpha of 0.2 passed in is dropped: the first system keeps the 0.8 from the fixture and
    // the second the 0.3 set above.
    EXPECT_EQ(systems[0]->main.startColor, Color(0.1f, 0.2f, 0.3f, 0.8f));
    EXPECT_EQ(systems[1]->main.startColor, Color(0.1f, 0.2f, 0.3f, 0.3f));
}

TEST_F(FxViewTest, MaterialOverridesUseOneLazyCopyPerSystemAndSkipSystemsWithoutRenderer) {
    SceneObject& root = fx->sceneObject();
    // Registered with the view but not added to systems, so the overrides must step over it while
    // the loop at the end reads renderers only where there is one.
    ParticleSystem* bare = AddSystem(root, "NoRenderer", false);
    (void)bare;
    const int created0 = Material::instancesCreated();
    fx->OverrideMaterialColor(Color(1, 0, 0, 0.5f));
    fx->OverrideMaterialColor(Color(0, 1, 0, 0.25f));
    fx->OverrideMaterialQueue(3100);
    // Three overrides on two systems with renderers make two copies, not six: the first call
    // creates them and the later ones change the same copies.
    EXPECT_EQ(Material::instancesCreated() - created0, 2);
    EXPECT_EQ(fx->materialCount(), 2u);
    for (auto* ps : systems) {
        auto m = ps->sceneObject().GetComponent<Renderer>()->material();
        EXPECT_EQ(m->color(), Color(0, 1, 0, 0.25f));
        EXPECT_EQ(m->renderQueue(), 3100);
    }
}

TEST_F(FxViewTest, MaterialCopiesAreReleasedByInitializeAndOnDestruction) {
    const int released0 = Material::instancesReleased();
    fx->OverrideMaterialColor(Color::red());
    fx->Initialize();
    EXPECT_EQ(Material::instancesReleased() - released0, 2);
    EXPECT_EQ(fx->materialCount(), 0u);
    fx->OverrideMaterialColor(Color::blue());
    // Initialize dropped the earlier copies, so this override had to make two new ones, and it is
    // these that the destruction must release.
    EXPECT_EQ(fx->materialCount(), 2u);
    ctx.scene().Destroy(&fx->sceneObject());
    loop.RunFrames(1);
    // Compares the totals and not a difference from a start value, so a single counted copy that
    // was never released makes this fail.
    EXPECT_EQ(Material::instancesCreated(), Material::instancesReleased());
}

TEST_F(FxViewTest, DestroyingTheViewDuringPlayEndsItsRoutineSafely) {
    Host* other = ctx.scene().CreateObject("Runner")->AddComponent<Host>();
    // Runs on an object other than the view's, so the end of the routine cannot come from its host
    // being destroyed.
    auto h = other->StartRoutine(fx->CoPlay());
    loop.RunFrames(3);
    ctx.scene().Destroy(&fx->sceneObject());
    loop.RunFrames(3);
    EXPECT_FALSE(h.running());
}
