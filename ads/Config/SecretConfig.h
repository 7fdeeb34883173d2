#pragma once
// The ad and attribution settings as the ad manager reads them. This base has every setting
// empty, which turns each feature off; Plover::SecretConfig supplies the configured values.
#include <string>

namespace Plover::AdManager::Config {

class SecretConfig {
  public:
    virtual ~SecretConfig() = default;
    virtual std::string sdkKey() const { return {}; }
    virtual std::string interstitialAdUnitId() const { return {}; }
    virtual std::string rewardedAdUnitId() const { return {}; }
    virtual std::string bannerAdUnitId() const { return {}; }
    virtual std::string attributionApiKey() const { return {}; }
};

}  // namespace Plover::AdManager::Config
