#include "ads/AdPlatform.h"

#include "ads/StandIns/LocalAdSdk.h"
#include "ads/StandIns/LocalAttributionSdk.h"

namespace Plover::AdManager {

AdPlatform& AdPlatform::Slot() {
    engine::EngineContext& ctx = engine::Ctx();
    if (auto* p = ctx.FindAttached<AdPlatform>()) return *p;
    return ctx.Attach(std::make_unique<AdPlatform>());
}

AdPlatform& AdPlatform::Get() {
    AdPlatform& p = Slot();
    if (!p.adSdk_ || !p.attribution_) return InstallStandIns();
    return p;
}

AdPlatform& AdPlatform::Install(std::unique_ptr<IAdSdk> adSdk, std::unique_ptr<IAttributionSdk> attribution,
                                std::function<void(float)> frameHook) {
    AdPlatform& p = Slot();
    p.adSdk_ = std::move(adSdk);
    p.attribution_ = std::move(attribution);
    p.frameHook_ = std::move(frameHook);
    return p;
}

AdPlatform& AdPlatform::InstallStandIns() {
    auto ad = std::make_unique<StandIns::LocalAdSdk>();
    // The hook's raw pointer stays valid because the platform owns the SDK and Install replaces
    // both together.
    StandIns::LocalAdSdk* raw = ad.get();
    return Install(std::move(ad), std::make_unique<StandIns::LocalAttributionSdk>(),
                   [raw](float dt) { raw->Advance(dt); });
}

void AdPlatform::AfterTweens(float) {
    // Unscaled time keeps the hook's timers running while the game's time scale is zero.
    if (frameHook_) frameHook_(engine::Ctx().time.unscaledDeltaTime);
}

}  // namespace Plover::AdManager
