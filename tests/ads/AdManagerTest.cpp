/*
 * Drives the ad manager and the ad kicker against recording SDKs, so each test can compare the
 * exact calls made and their order. The fixture installs the fakes first; Make then writes the
 * settings to the environment and adds the manager, which starts both SDKs during AddComponent.
 * Nothing more happens until a test fires an SDK event by hand, marks a unit as ready or runs the
 * frame loop. The retry tests depend on game time, so they advance the loop; the others mostly
 * check effects that must appear within the call itself.
 */
#include <gtest/gtest.h>

#include "FakeSdks.h"
#include "TestEnv.h"
#include "ads/AdKicker.h"
#include "ads/AdManager.h"
#include "ads/AdPlatform.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/AppEvents.h"
#include "engine/scene/Scene.h"

using namespace adtest;
using Plover::AdManager::AdKicker;
using Plover::AdManager::AdManager;
using Plover::AdManager::AdPlatform;

namespace {

// Each default is a non-empty value, so a test blanks just the setting it is about. The tests
// repeat these texts literally, so changing one here means changing the expectations too.
struct Settings {
    std::string key = "test-sdk-key";
    std::string inter = "inter-unit";
    std::string rewarded = "rewarded-unit";
    std::string banner = "banner-unit";
    std::string attribution = "test-attribution-key";
};

// The platform takes ownership of both fakes; sdk and attribution are plain pointers kept for
// looking inside them. They must be read from the unique_ptrs before the move in the constructor,
// which leaves those empty.
struct AdManagerFixture : ::testing::Test {
    ScopedAdEnv env;
    engine::EngineContext ctx{1};
    engine::FrameLoop loop{ctx};
    FakeAdSdk* sdk = nullptr;
    FakeAttributionSdk* attribution = nullptr;

    AdManagerFixture() {
        ctx.log.SetMuted(true);
        auto s = std::make_unique<FakeAdSdk>();
        auto a = std::make_unique<FakeAttributionSdk>();
        sdk = s.get();
        attribution = a.get();
        AdPlatform::Install(std::move(s), std::move(a));
    }
    // The environment has to be complete before AddComponent, because the manager already uses its
    // settings while it is being added. A setting changed after Make would come too late for the
    // start-up calls.
    AdManager* Make(const Settings& s = {}) {
        env.SetAll(s.key, s.inter, s.rewarded, s.banner, s.attribution);
        return ctx.scene().CreateObject("AdManager")->AddComponent<AdManager>();
    }
    // Creates the manager and lets the SDK report that it is initialised.
    AdManager* MakeInitialised(const Settings& s = {}) {
        AdManager* m = Make(s);
        // The fake's InitializeSdk only records the call, so the event has to be raised here. Its
        // handlers run inside this line, which means loads and banner calls are already recorded
        // when it returns.
        sdk->FireInitialized();
        return m;
    }
};

}  // namespace

// No frame is run, so all of this must happen while the component is being added. Subscribing
// comes before InitializeSdk so that an SDK which reports back at once still finds a listener.
TEST_F(AdManagerFixture, CreationStartsBothSdksInOrder) {
    AdManager* m = Make();
    EXPECT_EQ(sdk->Names(),
              (std::vector<std::string>{"SubscribeSdkInitialized", "SetSdkKey", "InitializeSdk"}));
    EXPECT_EQ(sdk->key, "test-sdk-key");
    // The initialised event has not fired in this test, so this flag tells that initialisation was
    // requested, not that the SDK finished it.
    EXPECT_TRUE(m->isSdkInit());
    EXPECT_EQ(attribution->sessions["test-attribution-key"].connects, 1);
}

// The event is fired even though the SDK was never started, to show that the handler itself also
// does nothing without a key.
TEST_F(AdManagerFixture, EmptySdkKeyNeverInitialisesButDebuggerStillOpens) {
    Settings s;
    s.key = "";
    AdManager* m = MakeInitialised(s);
    EXPECT_FALSE(m->isSdkInit());
    EXPECT_EQ(sdk->Count("SubscribeSdkInitialized"), 1);
    // Counts cannot be negative, so a sum of 0 proves that both are 0.
    EXPECT_EQ(sdk->Count("SetSdkKey") + sdk->Count("InitializeSdk"), 0);
    // Both units are marked ready so that a false result below can come only from the manager's
    // own check. The zero counts for the two readiness calls confirm that the SDK was not even
    // asked.
    sdk->readyInterstitials.insert("inter-unit");
    sdk->readyRewarded.insert("rewarded-unit");
    EXPECT_FALSE(m->TryShowInterstitial());
    EXPECT_FALSE(m->TryShowRewardedAd());
    m->ShowBanner();
    for (const char* call :
         {"LoadInterstitial", "LoadRewardedAd", "CreateBanner", "ShowBanner", "ShowInterstitial",
          "ShowRewardedAd", "IsInterstitialReady", "IsRewardedAdReady"})
        EXPECT_EQ(sdk->Count(call), 0) << call;
    m->ShowMediationDebugger();
    EXPECT_EQ(sdk->Count("ShowMediationDebugger"), 1);
}

TEST_F(AdManagerFixture, InitialisedEventLoadsBothKindsAndShowsTheBanner) {
    MakeInitialised();
    auto names = sdk->Names();
    // Skips the three calls made at creation, which CreationStartsBothSdksInOrder covers. The rest
    // is compared as a whole, so an extra or reordered call fails. Each kind subscribes before its
    // first load, because a load may fail inside the call and the handler must already be there.
    std::vector<std::string> after(names.begin() + 3, names.end());
    EXPECT_EQ(after,
              (std::vector<std::string>{
                  "SubscribeInterstitialLoaded", "SubscribeInterstitialLoadFailed",
                  "SubscribeInterstitialDisplayFailed", "SubscribeInterstitialHidden", "LoadInterstitial",
                  "SubscribeRewardedAdLoaded", "SubscribeRewardedAdHidden", "SubscribeRewardedAdLoadFailed",
                  "SubscribeRewardedAdDisplayFailed", "LoadRewardedAd", "CreateBanner", "ShowBanner"}));
    EXPECT_EQ(sdk->bannerPosition, Plover::AdManager::BannerPosition::BottomCenter);
    // Index 7 is LoadInterstitial: 0 to 2 are the creation calls and 3 to 6 the four interstitial
    // subscriptions. Adding a call before it shifts this index.
    EXPECT_EQ(sdk->calls[7].arg, "inter-unit");
    EXPECT_EQ(sdk->calls.back().arg, "banner-unit");
}

TEST_F(AdManagerFixture, InitialisedEventWithEmptyUnitIdsCreatesNoBannerAndLoadsNothing) {
    Settings s;
    s.inter = s.rewarded = s.banner = "";
    AdManager* m = MakeInitialised(s);
    for (const char* call : {"LoadInterstitial", "LoadRewardedAd", "CreateBanner", "ShowBanner"})
        EXPECT_EQ(sdk->Count(call), 0) << call;
    EXPECT_FALSE(m->TryShowInterstitial());
    EXPECT_FALSE(m->TryShowRewardedAd());
    // An empty id is refused before the SDK is asked whether an ad is ready.
    EXPECT_EQ(sdk->Count("IsInterstitialReady") + sdk->Count("IsRewardedAdReady"), 0);
}

// One empty unit id turns off its own kind only.
TEST_F(AdManagerFixture, EachEmptyUnitIdGuardsItsOwnKind) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop blank a different setting per row through
        // settings.*(c.field).
        std::string Settings::*field;
        std::vector<const char*> silent;  // calls that must not happen
        std::vector<const char*> made;    // calls that still happen
    };
    const Case cases[] = {
        {"interstitial",
         &Settings::inter,
         {"LoadInterstitial", "IsInterstitialReady"},
         {"LoadRewardedAd", "ShowBanner"}},
        {"rewarded",
         &Settings::rewarded,
         {"LoadRewardedAd", "IsRewardedAdReady"},
         {"LoadInterstitial", "ShowBanner"}},
        {"banner", &Settings::banner, {"CreateBanner", "ShowBanner"}, {"LoadInterstitial", "LoadRewardedAd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine context, fakes and manager, so calls recorded for one row
        // cannot count for the next. The checks go through fake and not through the fixture's sdk
        // pointer, which belongs to the earlier installation.
        engine::EngineContext local{2};
        local.log.SetMuted(true);
        auto s = std::make_unique<FakeAdSdk>();
        FakeAdSdk* fake = s.get();
        AdPlatform::Install(std::move(s), std::make_unique<FakeAttributionSdk>());
        ::unsetenv("PA_AD_INTERSTITIAL_UNIT"), ::unsetenv("PA_AD_REWARDED_UNIT"),
            ::unsetenv("PA_AD_BANNER_UNIT");
        // Starts again from full settings, so exactly one id is empty per row. The three variables
        // are unset first, so no unit id from the row before can linger.
        Settings settings;
        settings.*(c.field) = "";
        env.SetAll(settings.key, settings.inter, settings.rewarded, settings.banner, settings.attribution);
        AdManager* m = local.scene().CreateObject("AdManager")->AddComponent<AdManager>();
        fake->FireInitialized();
        fake->readyInterstitials.insert("inter-unit");
        fake->readyRewarded.insert("rewarded-unit");
        bool inter = m->TryShowInterstitial();
        bool rewarded = m->TryShowRewardedAd();
        // The expected result follows from the settings: the rewarded row wants true and false,
        // while the banner row wants true for both, since a banner id has no say in full-screen
        // ads.
        EXPECT_EQ(inter, settings.inter != "");
        EXPECT_EQ(rewarded, settings.rewarded != "");
        for (const char* call : c.silent) EXPECT_EQ(fake->Count(call), 0) << call;
        // At least one is enough here; the exact number of calls is the business of other tests.
        for (const char* call : c.made) EXPECT_GE(fake->Count(call), 1) << call;
    }
}

// A requested load alone does not make an ad showable. The fake leaves its ready sets untouched on
// a load, so the first two tries find nothing, and the later ones succeed only because the test
// inserts the ids.
TEST_F(AdManagerFixture, TryShowIsFalseUntilAnAdIsLoaded) {
    AdManager* m = MakeInitialised();
    EXPECT_FALSE(m->TryShowInterstitial());
    EXPECT_FALSE(m->TryShowRewardedAd());
    EXPECT_EQ(sdk->Count("ShowInterstitial") + sdk->Count("ShowRewardedAd"), 0);

    sdk->readyInterstitials.insert("inter-unit");
    sdk->readyRewarded.insert("rewarded-unit");
    EXPECT_TRUE(m->TryShowInterstitial());
    EXPECT_TRUE(m->TryShowRewardedAd());
    EXPECT_EQ(sdk->Times("ShowInterstitial").size(), 1u);
    // The show call is the last one recorded, so the manager does nothing further with the SDK
    // until an event arrives.
    EXPECT_EQ(sdk->calls.back().name, "ShowRewardedAd");
    EXPECT_EQ(sdk->calls.back().arg, "rewarded-unit");
}

TEST_F(AdManagerFixture, FailingLoadsAreRetriedEveryThreeSecondsOfGameTime) {
    // Must be set before MakeInitialised, as the first loads run inside it and would otherwise
    // stay unanswered, leaving nothing to retry.
    sdk->failLoads = true;
    MakeInitialised();
    loop.RunSeconds(10.0f);
    for (const char* call : {"LoadInterstitial", "LoadRewardedAd"}) {
        SCOPED_TRACE(call);
        auto times = sdk->Times(call);
        ASSERT_EQ(times.size(), 4u);  // at 0, 3, 6 and 9 s
        // A retry can only start on a frame, so a gap may exceed 3 s by up to one frame of 1/60 s;
        // the tiny extra absorbs rounding.
        for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 3.0, 1.0 / 60 + 1e-6);
    }
    // Game time, not real time: at half speed a retry takes 6 s of frames.
    // The next retry is due at 12 s of game time.
    ctx.time.timeScale = 0.5f;
    loop.RunFrames(200);  // 3.3 s of real time, 1.7 s of game time
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 4);
    // Adds 0.5 s of game time. The clock goes from about 11.67 s to 12.17 s and so passes the
    // retry due at 12 s.
    loop.RunFrames(60);
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 5);
}

// The events are fired by hand and no frame runs between an event and its check, so a reload that
// waited for the retry delay would fail here. Each kind must also leave the other's count alone.
TEST_F(AdManagerFixture, DisplayFailureAndDismissalReloadAtOnce) {
    MakeInitialised();
    ASSERT_EQ(sdk->Count("LoadInterstitial"), 1);
    ASSERT_EQ(sdk->Count("LoadRewardedAd"), 1);
    using Plover::AdManager::AdInfo;
    using Plover::AdManager::ErrorInfo;
    FakeAdSdk::Fire(sdk->iDisplayFailed, std::string("inter-unit"), ErrorInfo{}, AdInfo{});
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 2);
    FakeAdSdk::Fire(sdk->iHidden, std::string("inter-unit"), AdInfo{});
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 3);
    FakeAdSdk::Fire(sdk->rDisplayFailed, std::string("rewarded-unit"), ErrorInfo{}, AdInfo{});
    EXPECT_EQ(sdk->Count("LoadRewardedAd"), 2);
    FakeAdSdk::Fire(sdk->rHidden, std::string("rewarded-unit"), AdInfo{});
    EXPECT_EQ(sdk->Count("LoadRewardedAd"), 3);
    // A successful load changes nothing.
    FakeAdSdk::Fire(sdk->iLoaded, std::string("inter-unit"), AdInfo{});
    FakeAdSdk::Fire(sdk->rLoaded, std::string("rewarded-unit"), AdInfo{});
    // Longer than the 3 s retry delay, so a retry wrongly left over from the events above would
    // show up as an extra load.
    loop.RunSeconds(4.0f);
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 3);
    EXPECT_EQ(sdk->Count("LoadRewardedAd"), 3);
}

TEST_F(AdManagerFixture, ResumeReconnectsAttributionAndPauseDoesNot) {
    Make();
    ASSERT_EQ(attribution->Connects(), 1);
    engine::Ctx().appEvents().NotifyPause(true);
    EXPECT_EQ(attribution->Connects(), 1);
    engine::Ctx().appEvents().NotifyPause(false);
    // A second resume without a pause in between still connects, so the total is 1 at creation
    // plus 2 resumes. All of them go to the one session of the same key.
    engine::Ctx().appEvents().NotifyPause(false);
    EXPECT_EQ(attribution->Connects(), 3);
    EXPECT_EQ(attribution->sessions.size(), 1u);
}

TEST_F(AdManagerFixture, EmptyAttributionKeyNeverConnects) {
    Settings s;
    s.attribution = "";
    Make(s);
    engine::Ctx().appEvents().NotifyPause(false);
    // Counts requests for a session and not connects, which shows that the empty key is never
    // handed to the SDK, neither at creation nor on resume.
    EXPECT_EQ(attribution->instanceRequests, 0);
}

// The SDK keeps its subscriptions for the life of the process; a destroyed manager must not
// be reached through them.
TEST_F(AdManagerFixture, EventsAfterTheManagerIsDestroyedDoNothing) {
    // With failing loads a retry is already waiting when the manager goes away, so the test covers
    // pending timers as well as SDK events.
    sdk->failLoads = true;
    AdManager* m = MakeInitialised();
    ctx.scene().Destroy(&m->sceneObject());
    // One frame lets the destruction take effect and is far too short for the 3 s retry to come
    // due. The load count is taken only after it.
    loop.RunFrames(1);
    const int loads = sdk->Count("LoadInterstitial");
    sdk->FireInitialized();
    using Plover::AdManager::AdInfo;
    FakeAdSdk::Fire(sdk->iHidden, std::string("inter-unit"), AdInfo{});
    engine::Ctx().appEvents().NotifyPause(false);
    // Outlasts the retry delay, so a retry that survived its manager would raise the count.
    loop.RunSeconds(4.0f);
    EXPECT_EQ(sdk->Count("LoadInterstitial"), loads);
    EXPECT_EQ(attribution->Connects(), 1);
    // Unlike the SDK's subscriptions, the one to the app events must be gone once the manager is
    // destroyed.
    EXPECT_EQ(engine::Ctx().appEvents().subscriberCount(), 0u);
}

// A new kicker's count starts at 1, which makes the first offer come one call early. With interval
// 3, call 1 raises it to 2 and call 2 to 3, which offers and resets it to 0; the next offers then
// need three calls each, at 5 and 8. Intervals of 0 and below act like 1.
TEST_F(AdManagerFixture, KickerOffersOnTheIntervalthCall) {
    struct Case {
        int interval;
        std::vector<int> offers;  // calls 1..8 that try to show
    };
    const Case cases[] = {{3, {2, 5, 8}},
                          {2, {1, 3, 5, 7}},
                          {1, {1, 2, 3, 4, 5, 6, 7, 8}},
                          {0, {1, 2, 3, 4, 5, 6, 7, 8}},
                          {-4, {1, 2, 3, 4, 5, 6, 7, 8}}};
    Make();
    // Showing does not remove an id from the fake's ready set, so each offer in each case turns
    // into a ShowInterstitial call.
    sdk->readyInterstitials.insert("inter-unit");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        // A fresh kicker per case starts with a fresh count. Those of earlier cases stay in the
        // scene but are not called again.
        AdKicker* kicker = ctx.scene().CreateObject("Kicker")->AddComponent<AdKicker>();
        kicker->SetInterval(c.interval);
        std::vector<int> offers;
        for (int call = 1; call <= 8; ++call) {
            // All cases share one fake whose calls add up, so an offer is recognised by the count
            // going up during this call.
            int before = sdk->Count("ShowInterstitial");
            kicker->TryShowInterstitialAd();
            if (sdk->Count("ShowInterstitial") > before) offers.push_back(call);
        }
        EXPECT_EQ(offers, c.offers);
    }
}

TEST_F(AdManagerFixture, KickerWithoutManagerLogsEachCallAndKeepsItsCount) {
    AdKicker* kicker = ctx.scene().CreateObject("Kicker")->AddComponent<AdKicker>();
    EXPECT_EQ(kicker->interval(), 3);
    EXPECT_EQ(kicker->tryCount(), 1);
    kicker->TryShowInterstitialAd();
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(ctx.log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"AdManagerが見つかりません", "AdManagerが見つかりません"}));
    // A call that finds no manager is not counted, so the player's progress towards the next offer
    // is neither lost nor advanced.
    EXPECT_EQ(kicker->tryCount(), 1);
    // An inactive manager is not found either.
    AdManager* m = Make();
    m->sceneObject().SetActive(false);
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(ctx.log.Texts(engine::LogLevel::Error).size(), 3u);
    m->sceneObject().SetActive(true);
    sdk->readyInterstitials.insert("inter-unit");
    kicker->TryShowInterstitialAd();  // the count went on from 1
    // The count has only reached 2 of 3. Had the three calls without a manager been counted, the
    // ad would have been offered by now.
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    EXPECT_EQ(kicker->tryCount(), 0);
}

// The reset belongs to the offer, not to its success. Call 2 offers and sets the count to 0, so
// the next offer is call 5, although an ad is ready from call 3 on. Without the reset, call 3
// would show it.
TEST_F(AdManagerFixture, KickerResetsItsCountEvenWhenNoAdIsReady) {
    Make();
    AdKicker* kicker = ctx.scene().CreateObject("Kicker")->AddComponent<AdKicker>();
    kicker->TryShowInterstitialAd();
    kicker->TryShowInterstitialAd();  // call 2: offered, nothing ready
    EXPECT_EQ(sdk->Count("IsInterstitialReady"), 1);
    EXPECT_EQ(kicker->tryCount(), 0);
    sdk->readyInterstitials.insert("inter-unit");
    kicker->TryShowInterstitialAd();
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
}
