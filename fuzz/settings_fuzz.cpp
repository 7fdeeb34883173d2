// The two settings files, each given the fuzzer's text:
// - the ads settings file: whatever it holds, no message may show a value from it;
// - the player's settings document: whatever is stored, loading it and storing a change loses
//   nothing. A text that does not load is kept byte for byte as settings.json.bad (the copy that
//   was there moving to .bad.1), a newer or oversized file is left exactly as it was, and what
//   is stored loads again with the change.
// fuzz-seeds: settings/secret.example.json fuzz/seeds/settings
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "ads/SecretConfig.h"
#include "engine/platform/SettingsStore.h"
#include "game/settings/SettingsDocument.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, in memory where there is one (every store write syncs).
const fs::path& Scratch() {
    static const fs::path dir = [] {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("pa-fuzz-settings-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    // Registered once the path is made, so that it still lives when the handler runs.
    [[maybe_unused]] static const bool removedAtExit = std::atexit([] {
                                                           std::error_code ec;
                                                           fs::remove_all(dir, ec);
                                                       }) == 0;
    return dir;
}

void Put(const fs::path& p, const uint8_t* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool Holds(const fs::path& p, const std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    return s.str() == text;
}

void CheckSecretConfig(const uint8_t* data, size_t size) {
    const std::string path = (Scratch() / "secret.json").string();
    Put(path, data, size);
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
}

void CheckSettingsDocument(const uint8_t* data, size_t size) {
    const fs::path file = Scratch() / "settings.json";
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string earlierCopy = "an earlier copy";
    auto copy = [&](int n) { return fs::path(engine::SettingsStore::KeptCopyName(file.string(), n)); };
    for (int n = 0; n < engine::SettingsStore::kKeptCopies; ++n) fs::remove(copy(n));
    Put(file, data, size);
    Put(copy(0), reinterpret_cast<const uint8_t*>(earlierCopy.data()), earlierCopy.size());

    SettingsDocument doc{engine::SettingsStore(file.string())};
    const bool loaded = doc.Load();
    const SettingsDocument::Sections before = doc.values();
    doc.values().sound.muted = !before.sound.muted;
    const bool saved = doc.Save();

    SettingsDocument::Sections ignored;
    std::string progressProblem;
    const auto kind =
        size > engine::SettingsStore::kMaxBytes
            ? SettingsDocument::TextKind::Newer  // kept as it is, like a newer file
            : SettingsDocument::ReadText(text, "settings.json", ignored, nullptr, &progressProblem);
    using Kind = SettingsDocument::TextKind;
    // A damaged progress alone: the rest reads, and the text is kept aside as a bad one is.
    const bool progressDamaged = !progressProblem.empty();
    if (progressDamaged && kind != Kind::Current && kind != Kind::Older) __builtin_trap();
    if (progressDamaged && (doc.values().progress != SettingsDocument::Sections{}.progress)) __builtin_trap();
    if (loaded != ((kind == Kind::Current || kind == Kind::Older) && !progressDamaged)) __builtin_trap();
    if (kind == Kind::Newer) {
        // Left exactly as it was, and so is the earlier copy.
        if (saved || !Holds(file, text) || !Holds(copy(0), earlierCopy) || fs::exists(copy(1)))
            __builtin_trap();
        return;
    }
    if (!saved) __builtin_trap();
    if (kind == Kind::Bad || progressDamaged) {
        // The oracle: the kept copy is the stored text byte for byte, the earlier copy one place down.
        if (!Holds(copy(0), text) || !Holds(copy(1), earlierCopy)) __builtin_trap();
    } else if (!Holds(copy(0), earlierCopy) || fs::exists(copy(1))) {
        __builtin_trap();
    }
    SettingsDocument again{engine::SettingsStore(file.string())};
    if (!again.Load() || again.values().sound.muted == before.sound.muted ||
        std::fabs(again.values().sound.volume - before.sound.volume) > 0.0006f)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzContext();
    CheckSecretConfig(data, size);
    CheckSettingsDocument(data, size);
    return 0;
}
