/*
 * Keeps one ordered list of the ad SDK calls, each with its argument and game time, and stores the
 * handlers that the code under test subscribes. Nothing is answered on its own: tests raise events
 * by firing the stored handlers, and decide readiness by filling the ready sets. The one exception
 * is failLoads, which turns a load into a failure inside the same call. The attribution fake has
 * no call list and counts session requests and connects instead.
 */
#pragma once
// Ad and attribution SDKs that record every call, for tests of the ad manager.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/IAdSdk.h"
#include "ads/IAttributionSdk.h"
#include "engine/core/EngineContext.h"

namespace adtest {

using namespace Plover::AdManager;

struct Call {
    std::string name;
    std::string arg;
    // Game time in seconds, so the gaps between two calls follow the time scale.
    double time;
};

class FakeAdSdk : public IAdSdk {
  public:
    std::vector<Call> calls;
    std::string key;
    // Filled by tests alone. Neither loading nor showing changes them, so an id stays ready until
    // a test removes it.
    std::set<std::string> readyInterstitials, readyRewarded;
    bool failLoads = false;  // each load reports a failure at once
    BannerPosition bannerPosition{};

    // Handlers are kept in the order of subscription and never removed, so they can outlive the
    // object that subscribed them.
    std::vector<InitializedHandler> initialized;
    std::vector<AdHandler> iLoaded, iHidden, rLoaded, rHidden;
    std::vector<ErrorHandler> iLoadFailed, rLoadFailed;
    std::vector<DisplayErrorHandler> iDisplayFailed, rDisplayFailed;

    // Reads the clock of the current engine context, so one must exist whenever an SDK method is
    // called.
    void Record(const std::string& name, const std::string& arg = {}) {
        calls.push_back({name, arg, engine::Ctx().time.time});
    }
    int Count(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise; only whole names count.
        for (auto& c : calls) n += c.name == name;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.name);
        return out;
    }
    std::vector<double> Times(const std::string& name) const {
        std::vector<double> out;
        for (auto& c : calls)
            if (c.name == name) out.push_back(c.time);
        return out;
    }

    void FireInitialized() {
        // Runs over a copy, because a handler may subscribe again and so grow the original list,
        // which would invalidate the loop's iterators.
        auto hs = initialized;
        for (auto& h : hs) h(SdkConfiguration{});
    }
    // Each handler receives the same arguments, and the list is copied first for the same reason
    // as in FireInitialized. With no handler subscribed it does nothing.
    template <class H, class... A>
    static void Fire(const std::vector<H>& handlers, A... args) {
        auto hs = handlers;
        for (auto& h : hs) h(args...);
    }

    void SubscribeSdkInitialized(InitializedHandler h) override {
        Record("SubscribeSdkInitialized");
        initialized.push_back(std::move(h));
    }
    void SetSdkKey(const std::string& k) override {
        Record("SetSdkKey");
        key = k;
    }
    // Does not raise the initialised event, so a test can look at the state between the request
    // and the answer.
    void InitializeSdk() override { Record("InitializeSdk"); }

    void SubscribeInterstitialLoaded(AdHandler h) override {
        Record("SubscribeInterstitialLoaded"), iLoaded.push_back(h);
    }
    void SubscribeInterstitialLoadFailed(ErrorHandler h) override {
        Record("SubscribeInterstitialLoadFailed"), iLoadFailed.push_back(h);
    }
    void SubscribeInterstitialDisplayFailed(DisplayErrorHandler h) override {
        Record("SubscribeInterstitialDisplayFailed"), iDisplayFailed.push_back(h);
    }
    void SubscribeInterstitialHidden(AdHandler h) override {
        Record("SubscribeInterstitialHidden"), iHidden.push_back(h);
    }
    void LoadInterstitial(const std::string& id) override {
        Record("LoadInterstitial", id);
        // The load is recorded before the failure is fired, so whatever the handlers call comes
        // after it in the list. Without failLoads the load stays open.
        if (failLoads) Fire(iLoadFailed, id, ErrorInfo{204, "no fill"});
    }
    bool IsInterstitialReady(const std::string& id) override {
        // The question is recorded too, which lets tests prove that the manager gave up before
        // asking.
        Record("IsInterstitialReady", id);
        return readyInterstitials.count(id) != 0;
    }
    // No display or dismissal follows by itself; a test fires iHidden or iDisplayFailed for that.
    void ShowInterstitial(const std::string& id) override { Record("ShowInterstitial", id); }

    void SubscribeRewardedAdLoaded(AdHandler h) override {
        Record("SubscribeRewardedAdLoaded"), rLoaded.push_back(h);
    }
    void SubscribeRewardedAdHidden(AdHandler h) override {
        Record("SubscribeRewardedAdHidden"), rHidden.push_back(h);
    }
    void SubscribeRewardedAdLoadFailed(ErrorHandler h) override {
        Record("SubscribeRewardedAdLoadFailed"), rLoadFailed.push_back(h);
    }
    void SubscribeRewardedAdDisplayFailed(DisplayErrorHandler h) override {
        Record("SubscribeRewardedAdDisplayFailed"), rDisplayFailed.push_back(h);
    }
    void LoadRewardedAd(const std::string& id) override {
        Record("LoadRewardedAd", id);
        if (failLoads) Fire(rLoadFailed, id, ErrorInfo{204, "no fill"});
    }
    bool IsRewardedAdReady(const std::string& id) override {
        Record("IsRewardedAdReady", id);
        return readyRewarded.count(id) != 0;
    }
    void ShowRewardedAd(const std::string& id) override { Record("ShowRewardedAd", id); }

    void CreateBanner(const std::string& id, BannerPosition p) override {
        Record("CreateBanner", id);
        // Keeps the position of the latest banner only, as it has no place in the recorded call.
        bannerPosition = p;
    }
    void ShowBanner(const std::string& id) override { Record("ShowBanner", id); }
    void HideBanner(const std::string& id) override { Record("HideBanner", id); }
    void ShowMediationDebugger() override { Record("ShowMediationDebugger"); }
};

class FakeAttributionSdk : public IAttributionSdk {
  public:
    struct Session : IAttributionSession {
        int connects = 0;
        void Connect() override { ++connects; }
    };
    // A std::map keeps its elements in place when others are added, so a reference returned by
    // GetInstance stays valid as more keys come in.
    std::map<std::string, Session> sessions;
    int instanceRequests = 0;

    IAttributionSession& GetInstance(const std::string& apiKey) override {
        ++instanceRequests;
        // Creates the session on the first request for a key and returns the same one afterwards,
        // so its connects add up.
        return sessions[apiKey];
    }
    int Connects() const {
        int n = 0;
        for (auto& [k, s] : sessions) n += s.connects;
        return n;
    }
};

}  // namespace adtest
