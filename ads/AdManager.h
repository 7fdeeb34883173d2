#pragma once
// Starts the ad-mediation and install-attribution SDKs when it is created, keeps one
// interstitial and one rewarded ad loaded, shows the banner, and offers try-to-show calls to
// the game. Every operation quietly does nothing when the setting it needs is empty, so a
// build without keys or unit ids runs with no ads at all. One per scene.
#include <memory>
#include <string>

#include "ads/Config/SecretConfig.h"
#include "ads/IAdSdk.h"
#include "ads/IAttributionSdk.h"
#include "engine/scene/Component.h"

namespace Plover::AdManager {

class AdManager : public engine::Component {
    ENGINE_COMPONENT(AdManager)
  public:
    void ShowMediationDebugger();
    bool TryShowInterstitial();
    bool TryShowRewardedAd();
    void InitRewardedAds();
    void ShowBanner();

    void Awake() override;
    void OnDestroy() override;

    bool isSdkInit() const { return _isSdkInit; }
    const Config::SecretConfig& config() const { return *_config; }

  private:
    void InitInterstitialAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void InitBannerAds();
    void HideBanner();

    void OnSdkInitialized(const SdkConfiguration& configuration);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnInterstitialFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo,
                                            const AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo,
                                          const AdInfo& adInfo);
    // The platform's pause notification; a resume (paused = false) reconnects attribution.
    void OnAppPause(bool paused);

    // Wraps a handler so that it does nothing once this component is gone: the SDK keeps its
    // subscriptions for the life of the process.
    template <class... Args>
    auto Bind(void (AdManager::*handler)(Args...));

    IAdSdk& adSdk() const;
    IAttributionSdk& attribution() const;

    std::unique_ptr<Config::SecretConfig> _config;
    bool _isSdkInit = false;
    int _pauseToken = 0;
};

}  // namespace Plover::AdManager
