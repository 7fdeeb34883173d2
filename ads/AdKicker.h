#pragma once
// Offers an interstitial on every _interval-th call of TryShowInterstitialAd. No game code calls
// it; the scene binds it to a control or an animation event.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Plover::AdManager {

class AdManager;

class AdKicker : public engine::Component {
    ENGINE_COMPONENT(AdKicker)
  public:
    void TryShowInterstitialAd();

    int interval() const { return _interval; }
    int tryCount() const { return _tryCount; }
    void SetInterval(int interval) { _interval = interval; }
    void SetTryCount(int tryCount) { _tryCount = tryCount; }

  private:
    int _interval = 3;
    int _tryCount = 1;
    engine::Ref<AdManager> _adManager;
};

}  // namespace Plover::AdManager
