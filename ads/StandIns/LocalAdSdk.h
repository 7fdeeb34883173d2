#pragma once
// A local stand-in of the ad-mediation SDK for builds and runs where no real SDK exists. Loads
// finish after a short delay and fail at a rate set by PA_AD_FAIL_RATE (0 to 1, default 0);
// the delay is PA_AD_LOAD_DELAY seconds (default 1). A shown ad is a full-screen placeholder
// on its own canvas with a close button; closing it raises the hidden event. The banner is a
// strip at the bottom centre; the mediation debugger lists whether a key was given (never
// the key), the unit ids and their states. Draws come from its own generator, so the game's
// random sequence is the same with or without ads.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/IAdSdk.h"
#include "engine/core/Random.h"

namespace Plover::AdManager::StandIns {

class StandInScreens;

class LocalAdSdk : public IAdSdk {
  public:
    enum class UnitState { NotLoaded, Loading, Ready, Showing, Failed };
    enum class Kind { Interstitial, Rewarded };

    struct Settings {
        float failRate = 0;
        float loadDelay = 1;
        float initDelay = 0.2f;
        uint64_t seed = 0x5eed;
    };
    // Settings from the environment; bad values are reported in the log and replaced by defaults.
    static Settings SettingsFromEnvironment();

    LocalAdSdk();
    explicit LocalAdSdk(Settings settings);
    ~LocalAdSdk() override;

    // Runs the due timers; called once per frame with the unscaled frame time.
    void Advance(float dt);

    void SubscribeSdkInitialized(InitializedHandler handler) override {
        _initialized.push_back(std::move(handler));
    }
    void SetSdkKey(const std::string& key) override { _keySet = !key.empty(); }
    void InitializeSdk() override;

    void SubscribeInterstitialLoaded(AdHandler h) override {
        Events(Kind::Interstitial).loaded.push_back(std::move(h));
    }
    void SubscribeInterstitialLoadFailed(ErrorHandler h) override {
        Events(Kind::Interstitial).loadFailed.push_back(std::move(h));
    }
    void SubscribeInterstitialDisplayFailed(DisplayErrorHandler h) override {
        Events(Kind::Interstitial).displayFailed.push_back(std::move(h));
    }
    void SubscribeInterstitialHidden(AdHandler h) override {
        Events(Kind::Interstitial).hidden.push_back(std::move(h));
    }
    void LoadInterstitial(const std::string& id) override { Load(Kind::Interstitial, id); }
    bool IsInterstitialReady(const std::string& id) override { return IsReady(Kind::Interstitial, id); }
    void ShowInterstitial(const std::string& id) override { Show(Kind::Interstitial, id); }

    void SubscribeRewardedAdLoaded(AdHandler h) override {
        Events(Kind::Rewarded).loaded.push_back(std::move(h));
    }
    void SubscribeRewardedAdHidden(AdHandler h) override {
        Events(Kind::Rewarded).hidden.push_back(std::move(h));
    }
    void SubscribeRewardedAdLoadFailed(ErrorHandler h) override {
        Events(Kind::Rewarded).loadFailed.push_back(std::move(h));
    }
    void SubscribeRewardedAdDisplayFailed(DisplayErrorHandler h) override {
        Events(Kind::Rewarded).displayFailed.push_back(std::move(h));
    }
    void LoadRewardedAd(const std::string& id) override { Load(Kind::Rewarded, id); }
    bool IsRewardedAdReady(const std::string& id) override { return IsReady(Kind::Rewarded, id); }
    void ShowRewardedAd(const std::string& id) override { Show(Kind::Rewarded, id); }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void ShowMediationDebugger() override;

    // Inspection (tests, the debugger screen).
    UnitState state(Kind kind, const std::string& adUnitId) const;
    bool initialized() const { return _initDone; }
    bool bannerVisible() const;
    bool showingAd() const { return !_showing.empty(); }
    // Closes the ad on screen as its close button does.
    void CloseShownAd();
    StandInScreens& screens() { return *_screens; }
    static const char* StateName(UnitState s);

  private:
    struct KindEvents {
        std::vector<AdHandler> loaded;
        std::vector<ErrorHandler> loadFailed;
        std::vector<DisplayErrorHandler> displayFailed;
        std::vector<AdHandler> hidden;
    };
    struct Timer {
        float remaining;
        std::function<void()> fn;
    };

    KindEvents& Events(Kind k) { return k == Kind::Interstitial ? _interstitialEvents : _rewardedEvents; }
    std::map<std::string, UnitState>& Units(Kind k) {
        return k == Kind::Interstitial ? _interstitials : _rewarded;
    }
    const std::map<std::string, UnitState>& Units(Kind k) const {
        return k == Kind::Interstitial ? _interstitials : _rewarded;
    }
    void Load(Kind kind, const std::string& id);
    void FinishLoad(Kind kind, const std::string& id);
    bool IsReady(Kind kind, const std::string& id) const;
    void Show(Kind kind, const std::string& id);
    void After(float seconds, std::function<void()> fn) { _timers.push_back({seconds, std::move(fn)}); }
    std::vector<std::string> DebuggerLines() const;
    void RefreshDebugger();

    Settings _settings;
    engine::Random _random;
    bool _keySet = false;
    bool _initStarted = false;
    bool _initDone = false;
    std::vector<InitializedHandler> _initialized;
    KindEvents _interstitialEvents, _rewardedEvents;
    std::map<std::string, UnitState> _interstitials, _rewarded;
    std::string _bannerId;
    bool _bannerShown = false;
    Kind _showingKind = Kind::Interstitial;
    std::string _showing;  // unit id of the ad on screen
    std::vector<Timer> _timers;
    std::unique_ptr<StandInScreens> _screens;
};

}  // namespace Plover::AdManager::StandIns
