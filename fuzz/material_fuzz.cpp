// A material file: any text, read through the material loader as a material asset.
// fuzz-seeds: assets/Materials
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzContext.h"
#include "engine/scene/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& ctx = FuzzContext();
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("pa-fuzz-material-" + std::to_string(::getpid()));
    static engine::Resources res = [] {
        std::filesystem::create_directories(root / "Materials");
        return engine::Resources(root.string());
    }();
    // The temporary stream truncates the previous input and closes at the end of this statement,
    // so the loader below reads exactly the current bytes.
    std::ofstream(root / "Materials" / "Fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string why;
    auto material = res.LoadAsset("Material", "Materials/Fuzz", &why);
    if (!material && why.find("Materials/Fuzz") == std::string::npos)
        __builtin_trap();  // the fault names its file
    // Every input uses the same asset name; without this a cached result could answer for the next
    // one.
    res.ClearCache();
    (void)ctx;
    return 0;
}
