/*
 * Counts calls and asks the first live, enabled AdManager it finds in the scene for an
 * interstitial when the count reaches the interval.
 */
#include "ads/AdKicker.h"

#include "ads/AdManager.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace Plover::AdManager {

void AdKicker::DescribeFields(engine::FieldList<AdKicker>& f) {
    f.Add("_interval", &AdKicker::_interval);
    f.Add("_tryCount", &AdKicker::_tryCount);
}

void AdKicker::TryShowInterstitialAd() {
    AdManager* found = nullptr;
    for (AdManager* m : engine::Ctx().scene().FindComponents<AdManager>())
        if (m->isActiveAndEnabled() && !m->isDestroyed()) {
            found = m;
            break;
        }
    _adManager.Set(found);
    if (!found) {
        engine::Ctx().log.Error("AdManagerが見つかりません");
        return;
    }
    // With the defaults, count 1 and interval 3, the second call offers an ad, then every third;
    // the count restarts even if nothing is shown.
    if (++_tryCount < _interval) return;
    _tryCount = 0;
    _adManager->TryShowInterstitial();
}

}  // namespace Plover::AdManager
