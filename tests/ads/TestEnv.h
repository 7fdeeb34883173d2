#pragma once
// Sets the ad settings of the process environment for one test and restores them afterwards.
// The settings file is pointed at a file of the test's own, so a developer's real settings
// never reach a test.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace adtest {

class ScopedAdEnv {
  public:
    static constexpr const char* kNames[] = {"PA_AD_SDK_KEY",          "PA_AD_INTERSTITIAL_UNIT",
                                             "PA_AD_REWARDED_UNIT",    "PA_AD_BANNER_UNIT",
                                             "PA_ATTRIBUTION_API_KEY", "PA_SECRET_FILE",
                                             "XDG_CONFIG_HOME",        "PA_AD_FAIL_RATE",
                                             "PA_AD_LOAD_DELAY",       "PA_DEBUG_CODE"};

    ScopedAdEnv() {
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            saved_[n] = v ? std::optional<std::string>(v) : std::nullopt;
            ::unsetenv(n);
        }
        dir_ = std::filesystem::temp_directory_path() / ("pa-ads-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // An empty config folder: the default settings path exists nowhere.
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    ~ScopedAdEnv() {
        for (auto& [n, v] : saved_) {
            if (v)
                ::setenv(n.c_str(), v->c_str(), 1);
            else
                ::unsetenv(n.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
    // Writes a settings file with `text` and points PA_SECRET_FILE at it.
    std::string WriteSettingsFile(const std::string& text, const std::string& name = "secret.json") {
        auto p = dir_ / name;
        std::ofstream(p) << text;
        // As the guide tells users to keep it: readable by its owner only.
        std::filesystem::permissions(
            p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        Set("PA_SECRET_FILE", p.string());
        return p.string();
    }
    // Sets every setting through the environment.
    void SetAll(const std::string& sdkKey, const std::string& inter, const std::string& rewarded,
                const std::string& banner, const std::string& attribution) {
        if (!sdkKey.empty()) Set("PA_AD_SDK_KEY", sdkKey);
        if (!inter.empty()) Set("PA_AD_INTERSTITIAL_UNIT", inter);
        if (!rewarded.empty()) Set("PA_AD_REWARDED_UNIT", rewarded);
        if (!banner.empty()) Set("PA_AD_BANNER_UNIT", banner);
        if (!attribution.empty()) Set("PA_ATTRIBUTION_API_KEY", attribution);
    }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
    std::filesystem::path dir_;
};

}  // namespace adtest
