#include "engine/platform/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/InputBudget.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__

// Local storage can be missing or refused (private browsing): the calls then do nothing.
// clang-format off
EM_JS(char*, pa_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, pa_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

SettingsStore SettingsStore::Default() {
    return SettingsStore("paint-arena/settings.json");
}

std::optional<std::string> SettingsStore::Read(std::string*) const {
    char* v = pa_storage_get(path_.c_str());
    if (!v) return std::nullopt;
    std::string text(v);
    std::free(v);
    return text;
}

bool SettingsStore::Write(const std::string& text, std::string* error) const {
    if (pa_storage_set(path_.c_str(), text.c_str())) return true;
    if (error) *error = "local storage refused the write";
    return false;
}

bool SettingsStore::KeepCopy(std::string* error) const {
    auto text = Read();
    if (!text) return true;
    if (pa_storage_set((path_ + ".bad").c_str(), text->c_str())) return true;
    if (error) *error = "local storage refused the write";
    return false;
}

#else

SettingsStore SettingsStore::Default() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    fs::path dir;
    if (xdg && *xdg)
        dir = xdg;
    else if (home && *home)
        dir = fs::path(home) / ".config";
    else
        dir = ".";
    return SettingsStore((dir / "paint-arena" / "settings.json").string());
}

std::optional<std::string> SettingsStore::Read(std::string* error) const {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return std::nullopt;
    std::string text, why;
    if (!ReadFileBounded(path_, budget::kSettingsBytes, text, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return text;
}

bool SettingsStore::Write(const std::string& text, std::string* error) const {
    std::error_code ec;
    fs::path path(path_);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path_ + ": " + ec.message();
        return false;
    }
    return true;
}

bool SettingsStore::KeepCopy(std::string* error) const {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return true;
    fs::copy_file(path_, path_ + ".bad", fs::copy_options::overwrite_existing, ec);
    if (ec && error) *error = "cannot copy " + path_ + ": " + ec.message();
    return !ec;
}

#endif

}  // namespace engine
