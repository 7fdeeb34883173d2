// What storing a settings change costs the thread that makes it (the speaker button, the volume
// slider): a whole write of the settings document (lock, temporary, two syncs, rename), on the
// file system of the temporary folder ($TMPDIR) and, for comparison, in memory (/dev/shm).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/SettingsStore.h"

namespace {

void WriteIn(benchmark::State& state, const std::filesystem::path& base) {
    const std::filesystem::path dir = base / ("pa-settings-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::SettingsStore store((dir / "settings.json").string());
    const std::string text =
        "{\n  \"version\": 1,\n  \"sound\": {\n    \"muted\": true,\n    \"volume\": 0.4\n  }\n}\n";
    for (auto _ : state)
        if (!store.Write(text).ok) state.SkipWithError("the write failed");
    std::filesystem::remove_all(dir);
}

void BM_SettingsWrite_TempFolder(benchmark::State& state) {
    WriteIn(state, std::filesystem::temp_directory_path());
}
void BM_SettingsWrite_Memory(benchmark::State& state) {
    if (!std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    WriteIn(state, "/dev/shm");
}
BENCHMARK(BM_SettingsWrite_TempFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWrite_Memory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
