/*
 * Checks FxPlayer, which keeps a fixed pool of effect views and lends one to each play. Initialize
 * fills the pool from a template; CoPlay moves a view from idle to playing, places and tints it,
 * and hands it back when the effect is over. With no idle view left, a new play takes over the
 * oldest playing one, so the tests follow the idle and playing counts closely.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/util/FxPlayer.h"

using namespace engine;
using Tessel::Scripts::Views::FxView;

namespace {

struct Host : Component {};

// A template effect of one system that emits for 0.5 s with particles living 0.5 s.
struct FxPlayerTest : ::testing::Test {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    Host* host = ctx.scene().CreateObject("Host")->AddComponent<Host>();
    SceneObject* root = ctx.scene().CreateObject("FxRoot");
    FxView* fxTemplate = nullptr;

    FxPlayerTest() {
        SceneObject* t = ctx.templates().CreateObject("Puff");
        fxTemplate = t->AddComponent<FxView>();
        SceneObject* sys = ctx.templates().CreateObject("System", &t->transform());
        auto* ps = sys->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        ps->main.startLifetime = 0.5f;
        // Keeps the system quiet until a play starts it.
        ps->main.playOnAwake = false;
        // The alpha of 0.6 differs from the one passed to CoPlay, so a test can tell which of the
        // two is kept.
        ps->main.startColor = Color(1, 1, 1, 0.6f);
        fxTemplate->_particles.emplace_back(ps);
    }
};

}  // namespace

TEST_F(FxPlayerTest, InitializeFillsThePoolUnderTheRoot) {
    FxPlayer player(&root->transform(), fxTemplate, 3);
    EXPECT_EQ(&player.Initialize(), &player);
    EXPECT_EQ(player.idleCount(), 3u);
    EXPECT_EQ(root->transform().childCount(), 3u);
}

TEST_F(FxPlayerTest, PlayPlacesTintsAndReturnsTheViewToThePool) {
    FxPlayer player(&root->transform(), fxTemplate, 2);
    player.Initialize();
    auto h = host->StartRoutine(player.CoPlay(Vector3(1, 2, 3), Color(1, 0, 0, 0.1f)));
    ASSERT_EQ(player.playingCount(), 1u);
    FxView* fx = player.playing(0);
    EXPECT_EQ(fx->transform().position(), Vector3(1, 2, 3));
    // Red, green and blue come from the requested colour, while alpha stays at the template's 0.6
    // instead of the 0.1 passed in.
    EXPECT_EQ(fx->_particles[0]->main.startColor, Color(1, 0, 0, 0.6f));
    EXPECT_TRUE(fx->playing());
    // The last particle can appear at 0.5 s and lives 0.5 s, so the effect is over after about 1
    // s; the rest is margin.
    loop.RunSeconds(1.5f);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(player.playingCount(), 0u);
    EXPECT_EQ(player.idleCount(), 2u);
}

TEST_F(FxPlayerTest, TakeOverOfAWaitingPlayKeepsThePoolSound) {
    FxPlayer player(&root->transform(), fxTemplate, 2);
    player.Initialize();
    auto a = host->StartRoutine(player.CoPlay(Vector3(1, 0, 0)));
    auto b = host->StartRoutine(player.CoPlay(Vector3(2, 0, 0)));
    FxView* first = player.playing(0);
    // Both views are in use, so this play finds the pool empty.
    auto c = host->StartRoutine(player.CoPlay(Vector3(3, 0, 0)));
    // The third play took over the first view, which is now the newest entry.
    ASSERT_EQ(player.playingCount(), 2u);
    EXPECT_EQ(player.playing(1), first);
    EXPECT_EQ(first->transform().position(), Vector3(3, 0, 0));
    EXPECT_EQ(player.idleCount(), 0u);

    loop.RunFrames(1);
    EXPECT_FALSE(a.running());  // the first play bowed out on the take-over
    EXPECT_EQ(player.playingCount(), 2u);
    // The first play must end without handing its view back, because the third play is still using
    // it. Returning it here would put a playing view among the idle ones and later lend it out
    // twice.
    EXPECT_EQ(player.idleCount(), 0u);
    EXPECT_TRUE(first->playing());

    loop.RunSeconds(1.5f);
    EXPECT_FALSE(b.running());
    EXPECT_FALSE(c.running());
    EXPECT_EQ(player.playingCount(), 0u);
    ASSERT_EQ(player.idleCount(), 2u);
    // Each view is in the pool once: two further plays get two different views.
    host->StartRoutine(player.CoPlay(Vector3()));
    host->StartRoutine(player.CoPlay(Vector3()));
    ASSERT_EQ(player.playingCount(), 2u);
    EXPECT_NE(player.playing(0), player.playing(1));
    EXPECT_EQ(player.idleCount(), 0u);
}

TEST_F(FxPlayerTest, EmptyPoolPlaysNothing) {
    FxPlayer player(&root->transform(), fxTemplate, 0);
    player.Initialize();
    // With neither an idle view nor a playing one to take over, the routine ends within
    // StartRoutine.
    auto h = host->StartRoutine(player.CoPlay(Vector3()));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(player.playingCount(), 0u);
}

TEST_F(FxPlayerTest, DestroyedOldestViewCountsAsNone) {
    FxPlayer player(&root->transform(), fxTemplate, 1);
    player.Initialize();
    host->StartRoutine(player.CoPlay(Vector3()));
    // Destroys the only view while the player still lists it as playing, so the next play finds no
    // idle view and a dead one as its oldest. It has to end at once instead of using it.
    ctx.scene().Destroy(&player.playing(0)->sceneObject());
    loop.RunFrames(1);
    auto h = host->StartRoutine(player.CoPlay(Vector3()));
    EXPECT_FALSE(h.running());
}

TEST_F(FxPlayerTest, DisposeDestroysEveryView) {
    FxPlayer player(&root->transform(), fxTemplate, 3);
    player.Initialize();
    // Leaves one view playing and two idle, so Dispose has to clear both groups.
    host->StartRoutine(player.CoPlay(Vector3()));
    player.Dispose();
    loop.RunFrames(1);
    EXPECT_EQ(root->transform().childCount(), 0u);
}
