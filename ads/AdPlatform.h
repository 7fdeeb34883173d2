#pragma once
// The ad and attribution SDK bindings of one engine context. The app (or a test) installs the
// bindings it has; when none were installed, the local stand-ins are used. A binding of a real
// SDK is added here, behind IAdSdk and IAttributionSdk, without touching the ad manager.
#include <functional>
#include <memory>

#include "ads/IAdSdk.h"
#include "ads/IAttributionSdk.h"
#include "engine/core/EngineContext.h"

namespace Plover::AdManager {

class AdPlatform : public engine::EngineSystem {
  public:
    // The bindings of the current context; installs the local stand-ins on first use.
    static AdPlatform& Get();
    // Installs bindings for the current context, replacing earlier ones. `frameHook`, when
    // given, runs once per frame with the unscaled frame time (for bindings that need the loop).
    static AdPlatform& Install(std::unique_ptr<IAdSdk> adSdk, std::unique_ptr<IAttributionSdk> attribution,
                               std::function<void(float)> frameHook = {});
    // Installs the local stand-ins (StandIns/).
    static AdPlatform& InstallStandIns();

    IAdSdk& adSdk() const { return *adSdk_; }
    IAttributionSdk& attribution() const { return *attribution_; }

    void AfterTweens(float) override;  // runs the bindings' frame hook

  private:
    static AdPlatform& Slot();
    std::unique_ptr<IAdSdk> adSdk_;
    std::unique_ptr<IAttributionSdk> attribution_;
    std::function<void(float)> frameHook_;
};

}  // namespace Plover::AdManager
