// The ads settings file: any text. Whatever it holds, no message may show a value from it.
// fuzz-seeds: settings/secret.example.json
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "ads/SecretConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("pa-fuzz-secret-" + std::to_string(::getpid()) + ".json"))
            .string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ::chmod(path.c_str(), 0600);
    Plover::SecretConfig::Values values;
    std::vector<std::string> errors;
    Plover::SecretConfig::ReadFile(path, true, values, errors);
    // A value that was read never appears in a message (a message may name a setting, and only a
    // short plain name, so a value shaped like one is left out of the check).
    auto plainName = [](const std::string& v) {
        if (v.empty() || v.size() > 24 || !std::islower(static_cast<unsigned char>(v[0]))) return false;
        for (unsigned char c : v)
            if (!std::isalnum(c) && c != '_') return false;
        return true;
    };
    for (const std::string& e : errors)
        for (const std::string* v : {&values.sdkKey, &values.interstitialAdUnitId, &values.rewardedAdUnitId,
                                     &values.bannerAdUnitId, &values.attributionApiKey})
            if (v->size() >= 6 && !plainName(*v) && path.find(*v) == std::string::npos &&
                e.find(*v) != std::string::npos)
                __builtin_trap();
    return 0;
}
