#pragma once
// The calls the ad manager makes on an ad-mediation SDK, and nothing more. A platform binding of
// a real SDK implements this; the game ships a local stand-in (StandIns/LocalAdSdk). Every call
// and every event runs on the main thread.
#include <functional>
#include <string>

namespace Plover::AdManager {

// The SDK's configuration record handed to the initialised event (not read by the game).
struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
};

struct AdInfo {
    std::string adUnitId;
    std::string networkName;
};

struct ErrorInfo {
    int code = 0;
    std::string message;
};

enum class BannerPosition { BottomCenter };

class IAdSdk {
  public:
    using InitializedHandler = std::function<void(const SdkConfiguration&)>;
    using AdHandler = std::function<void(const std::string& adUnitId, const AdInfo&)>;
    using ErrorHandler = std::function<void(const std::string& adUnitId, const ErrorInfo&)>;
    using DisplayErrorHandler =
        std::function<void(const std::string& adUnitId, const ErrorInfo&, const AdInfo&)>;

    virtual ~IAdSdk() = default;

    // Initialisation: the key must be set before InitializeSdk; completion comes as the event.
    virtual void SubscribeSdkInitialized(InitializedHandler handler) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;

    // Interstitials: one event per outcome of a load or a show.
    virtual void SubscribeInterstitialLoaded(AdHandler handler) = 0;
    virtual void SubscribeInterstitialLoadFailed(ErrorHandler handler) = 0;
    virtual void SubscribeInterstitialDisplayFailed(DisplayErrorHandler handler) = 0;
    virtual void SubscribeInterstitialHidden(AdHandler handler) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    // True only when a loaded interstitial can be shown now.
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    // Rewarded ads, as interstitials.
    virtual void SubscribeRewardedAdLoaded(AdHandler handler) = 0;
    virtual void SubscribeRewardedAdHidden(AdHandler handler) = 0;
    virtual void SubscribeRewardedAdLoadFailed(ErrorHandler handler) = 0;
    virtual void SubscribeRewardedAdDisplayFailed(DisplayErrorHandler handler) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // Banners: after creation, show makes the banner visible and hide hides it.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // The SDK's own diagnostic screen.
    virtual void ShowMediationDebugger() = 0;
};

}  // namespace Plover::AdManager
