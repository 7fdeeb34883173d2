/*
 * Drives the ad SDK through a cycle of load, show and reload. Awake reads the settings, subscribes
 * and starts the SDK; the initialised event then subscribes the ad handlers, requests the first
 * ads and puts up the banner. From there the events keep the cycle going: a closed ad or one that
 * could not be displayed requests its successor at once, and a failed load tries again after a
 * delay. The load, show and banner calls share one gate, _isSdkInit plus a non-empty unit id.
 */
#include "ads/AdManager.h"

#include "ads/AdPlatform.h"
#include "ads/SecretConfig.h"
#include "engine/platform/AppEvents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Plover::AdManager {

void AdManager::DescribeFields(engine::FieldList<AdManager>&) {}

namespace {
constexpr float kRetryDelaySeconds = 3.0f;
}

template <class... Args>
auto AdManager::Bind(void (AdManager::*handler)(Args...)) {
    // The Ref is asked on each event, not once at binding, because the component can go away
    // between two events.
    engine::Ref<AdManager> self(this);
    return [self, handler](Args... args) {
        if (AdManager* m = self.get()) (m->*handler)(args...);
    };
}

IAdSdk& AdManager::adSdk() const {
    return AdPlatform::Get().adSdk();
}
IAttributionSdk& AdManager::attribution() const {
    return AdPlatform::Get().attribution();
}

void AdManager::Awake() {
    _config = std::make_unique<Plover::SecretConfig>();
    // Subscribed before InitializeSdk, so that the completion event finds its handler.
    adSdk().SubscribeSdkInitialized(Bind(&AdManager::OnSdkInitialized));
    if (!_config->sdkKey().empty()) {
        adSdk().SetSdkKey(_config->sdkKey());
        adSdk().InitializeSdk();
        // Records that the start was requested, not that it completed; completion arrives through
        // OnSdkInitialized. Without a key it stays false, which stops the load, show and banner
        // calls below.
        _isSdkInit = true;
    }
    if (!_config->attributionApiKey().empty())
        attribution().GetInstance(_config->attributionApiKey()).Connect();
    _pauseToken = context().appEvents().SubscribePause(Bind(&AdManager::OnAppPause));
}

void AdManager::OnDestroy() {
    // Token 0 means no subscription, so a component whose Awake never ran skips the unsubscribe.
    if (_pauseToken) context().appEvents().Unsubscribe(_pauseToken);
    _pauseToken = 0;
}

void AdManager::ShowMediationDebugger() {
    adSdk().ShowMediationDebugger();
}

bool AdManager::TryShowInterstitial() {
    // An absent _config, as before Awake, counts as an empty id and ends in the check below.
    const std::string id = _config ? _config->interstitialAdUnitId() : std::string();
    if (!_isSdkInit || id.empty()) return false;
    if (!adSdk().IsInterstitialReady(id)) return false;
    adSdk().ShowInterstitial(id);
    // True means that the show was requested; a failure to display is reported later through
    // OnInterstitialFailedToDisplayEvent.
    return true;
}

bool AdManager::TryShowRewardedAd() {
    const std::string id = _config ? _config->rewardedAdUnitId() : std::string();
    if (!_isSdkInit || id.empty()) return false;
    if (!adSdk().IsRewardedAdReady(id)) return false;
    adSdk().ShowRewardedAd(id);
    return true;
}

void AdManager::InitInterstitialAds() {
    IAdSdk& sdk = adSdk();
    sdk.SubscribeInterstitialLoaded(Bind(&AdManager::OnInterstitialLoadedEvent));
    sdk.SubscribeInterstitialLoadFailed(Bind(&AdManager::OnInterstitialFailedEvent));
    sdk.SubscribeInterstitialDisplayFailed(Bind(&AdManager::OnInterstitialFailedToDisplayEvent));
    sdk.SubscribeInterstitialHidden(Bind(&AdManager::OnInterstitialDismissedEvent));
    LoadInterstitial();
}

// Call once per component: each call subscribes all four handlers again, so after a second call
// one closed ad would request two loads.
void AdManager::InitRewardedAds() {
    IAdSdk& sdk = adSdk();
    sdk.SubscribeRewardedAdLoaded(Bind(&AdManager::OnRewardedAdLoadedEvent));
    sdk.SubscribeRewardedAdHidden(Bind(&AdManager::OnRewardedAdDismissedEvent));
    sdk.SubscribeRewardedAdLoadFailed(Bind(&AdManager::OnRewardedAdFailedEvent));
    sdk.SubscribeRewardedAdDisplayFailed(Bind(&AdManager::OnRewardedAdFailedToDisplayEvent));
    LoadRewardedAd();
}

void AdManager::InitBannerAds() {
    const std::string id = _config ? _config->bannerAdUnitId() : std::string();
    if (_isSdkInit && !id.empty()) adSdk().CreateBanner(id, BannerPosition::BottomCenter);
}

void AdManager::LoadInterstitial() {
    const std::string id = _config ? _config->interstitialAdUnitId() : std::string();
    if (_isSdkInit && !id.empty()) adSdk().LoadInterstitial(id);
}

void AdManager::LoadRewardedAd() {
    const std::string id = _config ? _config->rewardedAdUnitId() : std::string();
    if (_isSdkInit && !id.empty()) adSdk().LoadRewardedAd(id);
}

void AdManager::ShowBanner() {
    const std::string id = _config ? _config->bannerAdUnitId() : std::string();
    if (_isSdkInit && !id.empty()) adSdk().ShowBanner(id);
}

void AdManager::HideBanner() {
    const std::string id = _config ? _config->bannerAdUnitId() : std::string();
    if (_isSdkInit && !id.empty()) adSdk().HideBanner(id);
}

void AdManager::OnSdkInitialized(const SdkConfiguration&) {
    InitInterstitialAds();
    InitRewardedAds();
    // The banner has to be created before ShowBanner can make it visible.
    InitBannerAds();
    ShowBanner();
}

void AdManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {}

void AdManager::OnInterstitialFailedEvent(const std::string&, const ErrorInfo&) {
    // There is no limit on tries: each failed load schedules the next one 3 seconds later, until a
    // load succeeds.
    Invoke("LoadInterstitial", kRetryDelaySeconds, [this] { LoadInterstitial(); });
}

void AdManager::OnInterstitialFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
    LoadInterstitial();
}

void AdManager::OnInterstitialDismissedEvent(const std::string&, const AdInfo&) {
    LoadInterstitial();
}

void AdManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {}

void AdManager::OnRewardedAdDismissedEvent(const std::string&, const AdInfo&) {
    LoadRewardedAd();
}

void AdManager::OnRewardedAdFailedEvent(const std::string&, const ErrorInfo&) {
    Invoke("LoadRewardedAd", kRetryDelaySeconds, [this] { LoadRewardedAd(); });
}

void AdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
    LoadRewardedAd();
}

void AdManager::OnAppPause(bool paused) {
    if (paused) return;
    // GetInstance returns the existing session for the same key, so a resume connects that session
    // again instead of opening a second one.
    if (_config && !_config->attributionApiKey().empty())
        attribution().GetInstance(_config->attributionApiKey()).Connect();
}

}  // namespace Plover::AdManager
