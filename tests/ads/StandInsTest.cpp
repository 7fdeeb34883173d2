/*
 * Runs the real ad manager on the local SDKs, which simulate initialisation, load delays, failures
 * and on-screen ads. No test installs other SDKs, so the manager works with the local ones and
 * sdk() can reach their state. Settings go into the environment before the manager is created, and
 * the frame loop then moves the simulated delays along. The later tests use a fixed screen size
 * and scripted taps to check what covers what and how ads are closed.
 */
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "ads/AdManager.h"
#include "ads/AdPlatform.h"
#include "ads/StandIns/LocalAdSdk.h"
#include "ads/StandIns/LocalAttributionSdk.h"
#include "ads/StandIns/StandInScreens.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/AppEvents.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/ScriptedPointer.h"

using adtest::ScopedAdEnv;
using Plover::AdManager::AdManager;
using Plover::AdManager::AdPlatform;
using Plover::AdManager::StandIns::LocalAdSdk;
using Plover::AdManager::StandIns::LocalAttributionSdk;
using Kind = LocalAdSdk::Kind;
using State = LocalAdSdk::UnitState;

namespace {

// Long, distinctive texts, so finding one in a log line means that the key itself was written
// there.
const char* kSdkKey =
    "Zq9-SdkKeyValue_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX-yz_01234567";
const char* kAttributionKey = "AT7K9Q2WZ5X8C3V6B1N4M0L9K8J7H6G5";

struct StandInFixture : ::testing::Test {
    ScopedAdEnv env;
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    StandInFixture() { ctx.log.SetMuted(true); }

    // Call before Make, because the manager takes its settings while it is created. The load delay
    // and failure rate are likewise set first.
    void SetKeys() { env.SetAll(kSdkKey, "inter-unit", "rewarded-unit", "banner-unit", kAttributionKey); }
    AdManager* Make() { return ctx.scene().CreateObject("AdManager")->AddComponent<AdManager>(); }
    // The cast is unchecked and holds only while the platform carries the local SDK. A test that
    // installs another one must not use this.
    LocalAdSdk& sdk() { return static_cast<LocalAdSdk&>(AdPlatform::Get().adSdk()); }
    bool LogMentions(const std::string& s) const {
        for (auto& t : ctx.log.Texts())
            if (t.find(s) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(StandInFixture, WithoutSettingsNothingHappensAndNothingIsSaid) {
    Make();
    // Long enough for initialisation and several loads to have shown themselves, had anything been
    // started.
    loop.RunSeconds(5.0f);
    engine::Ctx().appEvents().NotifyPause(true);
    engine::Ctx().appEvents().NotifyPause(false);
    EXPECT_TRUE(ctx.log.lines().empty());
    EXPECT_FALSE(sdk().initialized());
    EXPECT_FALSE(sdk().bannerVisible());
    EXPECT_EQ(ctx.scene().objectCount(), 1u);  // the manager's own object, no ad screens
}

// Initialisation ends at 0.2 s and the loads begin there, so they are still running at 0.3 s. They
// finish at 0.7 s, and the second run ends at 0.8 s.
TEST_F(StandInFixture, LoadsFinishAfterTheDelay) {
    env.Set("PA_AD_LOAD_DELAY", "0.5");
    SetKeys();
    Make();
    loop.RunSeconds(0.3f);  // initialised after 0.2 s, loading
    EXPECT_TRUE(sdk().initialized());
    EXPECT_EQ(sdk().state(Kind::Interstitial, "inter-unit"), State::Loading);
    EXPECT_EQ(sdk().state(Kind::Rewarded, "rewarded-unit"), State::Loading);
    loop.RunSeconds(0.5f);
    EXPECT_EQ(sdk().state(Kind::Interstitial, "inter-unit"), State::Ready);
    EXPECT_EQ(sdk().state(Kind::Rewarded, "rewarded-unit"), State::Ready);
    EXPECT_TRUE(sdk().IsInterstitialReady("inter-unit"));
    // Readiness belongs to the unit id that was loaded, not to the kind of ad.
    EXPECT_FALSE(sdk().IsInterstitialReady("other-unit"));
}

TEST_F(StandInFixture, AFailureRateOfOneFailsEveryLoadAndTheManagerKeepsRetrying) {
    env.Set("PA_AD_FAIL_RATE", "1");
    env.Set("PA_AD_LOAD_DELAY", "0.5");
    SetKeys();
    AdManager* m = Make();
    loop.RunSeconds(10.0f);
    // The last failure is at 7.7 s and the next retry not before 10.7 s, so at 10 s the unit rests
    // in the failed state.
    EXPECT_EQ(sdk().state(Kind::Interstitial, "inter-unit"), State::Failed);
    EXPECT_FALSE(m->TryShowInterstitial());
    // Loads at 0.2, 3.7 and 7.2 s, each failing half a second later.
    int failures = 0;
    // Compares the whole line, so the failures of the rewarded unit, which run at the same pace,
    // are not counted.
    for (auto& t : ctx.log.Texts())
        failures += t == "[LocalAdSdk] interstitial load failed (simulated no fill)";
    EXPECT_EQ(failures, 3);
}

TEST_F(StandInFixture, BadStandInSettingsAreReportedAndDefaultsUsed) {
    // Two numbers outside the range, one word, and a number with text after it. The last shows
    // that the whole value must be numeric, not just its beginning.
    for (const char* bad : {"2", "-0.1", "often", "0.5x"}) {
        SCOPED_TRACE(bad);
        ctx.log.ClearRecord();
        env.Set("PA_AD_FAIL_RATE", bad);
        // Reads the environment directly without creating an SDK, so the single error can only
        // come from parsing this variable.
        auto s = LocalAdSdk::SettingsFromEnvironment();
        EXPECT_EQ(s.failRate, 0.0f);
        EXPECT_EQ(ctx.log.Texts(engine::LogLevel::Error).size(), 1u);
        EXPECT_TRUE(LogMentions("PA_AD_FAIL_RATE must be a number from 0"));
    }
}

TEST_F(StandInFixture, ShowingAnAdThatIsNotReadyFailsToDisplay) {
    // Used without a manager or the platform, so no reload follows and the only reaction is the
    // failure event itself.
    LocalAdSdk local(LocalAdSdk::Settings{});
    int failures = 0;
    local.SubscribeInterstitialDisplayFailed([&](const std::string& id, auto&, auto&) {
        EXPECT_EQ(id, "inter-unit");
        ++failures;
    });
    local.ShowInterstitial("inter-unit");
    // No frame has run, so the event is raised inside ShowInterstitial. A caller must be ready for
    // its handler to run before the call returns.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(local.showingAd());
}

TEST_F(StandInFixture, AttributionSessionsAreOnePerKeyAndConnectsAreLoggedWithoutTheKey) {
    LocalAttributionSdk attribution;
    auto& a = attribution.GetInstance(kAttributionKey);
    // Compares addresses: the same key must give the very same session, which is what lets the
    // connects add up to (2) below.
    EXPECT_EQ(&attribution.GetInstance(kAttributionKey), &a);
    EXPECT_NE(&attribution.GetInstance("another"), &a);
    a.Connect();
    // The log identifies the session by a running number, so the line stays useful without
    // revealing the key.
    a.Connect();
    EXPECT_EQ(ctx.log.Texts(), (std::vector<std::string>{"[LocalAttributionSdk] session 1 connected (1)",
                                                         "[LocalAttributionSdk] session 1 connected (2)"}));
}

// Every path that can log, with real keys set: none of them writes a key.
TEST_F(StandInFixture, KeysNeverReachTheLogOrTheScreens) {
    // A rate of one half lets loads both fail and succeed, so the messages of either path can be
    // checked for keys.
    env.Set("PA_AD_FAIL_RATE", "0.5");
    // The file also carries an unknown name and a number where text is required, to provoke the
    // messages of the settings reader while real keys sit next to them.
    env.WriteSettingsFile(std::string(R"({"sdkKey": ")") + kSdkKey + R"(", "attributionApiKey": ")" +
                          kAttributionKey +
                          R"(", "bannerAdUnitId": "banner-unit", "unknown": 1, "rewardedAdUnitId": 5})");
    env.Set("PA_AD_INTERSTITIAL_UNIT", "inter-unit");
    AdManager* m = Make();
    for (int i = 0; i < 20; ++i) {
        loop.RunSeconds(0.5f);
        m->TryShowInterstitial();
        // Closes the ad again so that the next load can start; an ad left open would block all
        // further shows.
        if (sdk().showingAd()) sdk().CloseShownAd();
        // Even rounds pause and odd rounds resume, giving ten resumes in twenty rounds and as many
        // connects to log.
        engine::Ctx().appEvents().NotifyPause(i % 2 == 0);
    }
    m->ShowMediationDebugger();
    loop.RunSeconds(1.0f);
    // These checks come first because the loop below would pass trivially on an empty or unvaried
    // log.
    ASSERT_FALSE(ctx.log.lines().empty());
    EXPECT_TRUE(LogMentions("connected"));
    EXPECT_TRUE(LogMentions("\"rewardedAdUnitId\" must be a text value"));
    for (auto& t : ctx.log.Texts()) {
        EXPECT_EQ(t.find(kSdkKey), std::string::npos) << t;
        EXPECT_EQ(t.find(kAttributionKey), std::string::npos) << t;
    }
    auto lines = sdk().screens().debuggerLines();
    ASSERT_FALSE(lines.empty());
    // The debugger may tell that a key exists, but not what it is.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SDK key: set"), lines.end());
    for (auto& l : lines) EXPECT_EQ(l.find(kSdkKey), std::string::npos) << l;
}

namespace {

// A stand-in with keys and unit ids set, its ads loaded and its banner shown.
struct StandInScreenFixture : StandInFixture {
    AdManager* manager = nullptr;
    StandInScreenFixture() {
        // The tests name points in pixels, such as {270, 10}, which are only right for this size.
        // It is set before the manager is made, so the banner is laid out for it.
        ctx.screen.SetWindowSize(540, 960);
        ctx.screen.SetResolution(540, 960, false);
        engine::Ctx().ui();
        env.Set("PA_AD_LOAD_DELAY", "0.5");
        SetKeys();
        manager = Make();
        // Covers 0.2 s of initialisation and 0.5 s of loading, so both full-screen ads are ready
        // when a test begins.
        loop.RunSeconds(1.0f);
    }
    // Takes the first hit as the topmost one and returns null where no graphic lies under the
    // point. IsUnder accepts that null.
    engine::SceneObject* TopmostAt(engine::Vector2 p) {
        std::vector<engine::UiRaycastResult> hits;
        engine::Ctx().ui().RaycastGraphics(p, hits);
        return hits.empty() ? nullptr : &hits.front().target->sceneObject();
    }
    engine::Vector2 CentreOf(engine::Component& c) const {
        engine::Vector3 k[4];
        c.sceneObject().uiRect()->GetWorldCorners(k);
        // Corners 0 and 2 lie opposite each other, so their average is the centre. The result is
        // used directly as a screen position by Tap.
        return {(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
    }
    void Tap(engine::Vector2 p) {
        // The tap starts on the next frame, since the current one is already over. The four frames
        // that follow let it finish and its click take effect before the test goes on.
        support::ScriptedPointer::Of(engine::Ctx()).Tap(ctx.time.frameCount + 1, p, 2);
        loop.RunFrames(4);
    }
};

// Climbs from the object itself up to the root, so a hit on a label or image deep inside a banner
// or ad still counts. Null gives false.
bool IsUnder(engine::SceneObject* o, const std::string& name) {
    for (engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (t->sceneObject().name() == name) return true;
    return false;
}

}  // namespace

TEST_F(StandInScreenFixture, BannerSitsAtTheBottomCentre) {
    ASSERT_TRUE(sdk().bannerVisible());
    // The banner is 480 wide and 75 high in a 540 wide screen, so it spans x from 30 to 510. The
    // point at x 270, y 10 is inside, y 200 lies above it and x 5 lies to its left.
    EXPECT_TRUE(IsUnder(TopmostAt({270, 10}), "Banner"));
    EXPECT_FALSE(IsUnder(TopmostAt({270, 200}), "Banner"));
    EXPECT_FALSE(IsUnder(TopmostAt({5, 10}), "Banner"));
}

TEST_F(StandInScreenFixture, InterstitialCoversTheScreenUntilItsCloseButtonIsTapped) {
    ASSERT_TRUE(manager->TryShowInterstitial());
    EXPECT_TRUE(sdk().screens().adVisible());
    EXPECT_FALSE(manager->TryShowInterstitial());  // one ad at a time
    // The middle, a point over the banner and one near a top corner: the ad must win at each of
    // them, so no tap reaches the banner or the game.
    for (engine::Vector2 p : {engine::Vector2{270, 480}, engine::Vector2{270, 10}, engine::Vector2{5, 950}})
        EXPECT_TRUE(IsUnder(TopmostAt(p), "Ad")) << p.x << "," << p.y;

    engine::Button* close = sdk().screens().adCloseButton();
    ASSERT_NE(close, nullptr);
    // Goes through the real input path, which proves that the button can be reached and is not
    // covered by the ad's own graphics.
    Tap(CentreOf(*close));
    EXPECT_FALSE(sdk().screens().adVisible());
    // Dismissal reloads at once; the next ad is ready after the load delay.
    EXPECT_EQ(sdk().state(Kind::Interstitial, "inter-unit"), State::Loading);
    // The reload began during the tap, so 0.6 s is enough for its 0.5 s delay.
    loop.RunSeconds(0.6f);
    EXPECT_TRUE(manager->TryShowInterstitial());
}

TEST_F(StandInScreenFixture, RewardedAdClosesLikeAnInterstitial) {
    ASSERT_TRUE(manager->TryShowRewardedAd());
    EXPECT_TRUE(sdk().screens().adVisible());
    // The interstitial is loaded at this point; it is refused because the two kinds share the one
    // full-screen place.
    EXPECT_FALSE(manager->TryShowInterstitial());
    Tap(CentreOf(*sdk().screens().adCloseButton()));
    EXPECT_FALSE(sdk().screens().adVisible());
    EXPECT_EQ(sdk().state(Kind::Rewarded, "rewarded-unit"), State::Loading);
}

TEST_F(StandInScreenFixture, MediationDebuggerListsUnitsAndStates) {
    manager->ShowMediationDebugger();
    ASSERT_TRUE(sdk().screens().debuggerVisible());
    auto lines = sdk().screens().debuggerLines();
    const std::vector<std::string> expected{"Mediation debugger (local stand-in)",
                                            "SDK key: set",
                                            "SDK: initialised",
                                            "interstitial inter-unit: ready",
                                            "rewarded rewarded-unit: ready",
                                            "banner banner-unit: shown"};
    EXPECT_EQ(lines, expected);
    // The debugger stays open while an ad is shown and closed. CloseShownAd dismisses it without a
    // tap, and the reload starts within that call, so no frame is needed before the next check.
    manager->TryShowInterstitial();
    sdk().CloseShownAd();
    // The lines are read anew and follow the current state, with no need to reopen the list. Index
    // 3 is the interstitial line of the expected list above.
    EXPECT_EQ(sdk().screens().debuggerLines()[3], "interstitial inter-unit: loading");
    Tap(CentreOf(*sdk().screens().debuggerCloseButton()));
    EXPECT_FALSE(sdk().screens().debuggerVisible());
}
