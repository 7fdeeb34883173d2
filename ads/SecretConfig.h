#pragma once
// The configured ad and attribution settings. Keys and unit ids are never part of the code or
// the repository: they come from a settings file outside the repository and from environment
// variables, which win over the file (see docs/ads.md). Values are never logged.
//
//   file: $PA_SECRET_FILE, else $XDG_CONFIG_HOME/paint-arena/secret.json,
//         else $HOME/.config/paint-arena/secret.json
//         {"sdkKey": "", "interstitialAdUnitId": "", "rewardedAdUnitId": "",
//          "bannerAdUnitId": "", "attributionApiKey": ""}
//   environment: PA_AD_SDK_KEY, PA_AD_INTERSTITIAL_UNIT, PA_AD_REWARDED_UNIT,
//                PA_AD_BANNER_UNIT, PA_ATTRIBUTION_API_KEY
#include <string>
#include <vector>

#include "ads/Config/SecretConfig.h"

namespace Plover {

class SecretConfig : public AdManager::Config::SecretConfig {
  public:
    struct Values {
        std::string sdkKey;
        std::string interstitialAdUnitId;
        std::string rewardedAdUnitId;
        std::string bannerAdUnitId;
        std::string attributionApiKey;
    };

    // Reads the settings file and the environment; problems with the file go to the log as
    // errors naming the file and the setting (never a value).
    SecretConfig();
    explicit SecretConfig(Values values) : values_(std::move(values)) {}

    std::string sdkKey() const override { return values_.sdkKey; }
    std::string interstitialAdUnitId() const override { return values_.interstitialAdUnitId; }
    std::string rewardedAdUnitId() const override { return values_.rewardedAdUnitId; }
    std::string bannerAdUnitId() const override { return values_.bannerAdUnitId; }
    std::string attributionApiKey() const override { return values_.attributionApiKey; }

    // The settings file to read: PA_SECRET_FILE, else the per-user config folder; empty when
    // neither can be formed. `explicitPath` tells whether the user named the file.
    static std::string SettingsFilePath(bool* explicitPath = nullptr);
    // Reads `path` into `values` (fields missing from the file are left alone). A missing file
    // is an error only when `mustExist`. Errors are appended to `errors`.
    static void ReadFile(const std::string& path, bool mustExist, Values& values,
                         std::vector<std::string>& errors);
    // Overrides `values` with the environment variables that are set and not empty.
    static void ReadEnvironment(Values& values);
    static Values Load(std::vector<std::string>& errors);

  private:
    Values values_;
};

}  // namespace Plover
