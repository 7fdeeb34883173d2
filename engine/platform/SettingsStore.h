#pragma once
// A small text kept between runs: on a desktop a file under the user's configuration folder
// ($XDG_CONFIG_HOME/paint-arena/settings.json, else ~/.config/paint-arena/settings.json), in the
// browser the page's local storage under the same name.
#include <optional>
#include <string>

namespace engine {

class SettingsStore {
  public:
    // The store of this platform.
    static SettingsStore Default();
    // A file store at a given path (tests, tools).
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}

    // The file path (or the local-storage key) for messages.
    const std::string& location() const { return path_; }
    // The stored text; nothing when there is none yet. A file that exists but cannot be read
    // gives nothing and the reason in `error`.
    std::optional<std::string> Read(std::string* error = nullptr) const;
    // Replaces the stored text (a file is written whole to a temporary and renamed over).
    bool Write(const std::string& text, std::string* error = nullptr) const;
    // Keeps a copy of what is stored now next to it (location + ".bad"), so that replacing a
    // text that could not be understood loses nothing.
    bool KeepCopy(std::string* error = nullptr) const;

  private:
    std::string path_;
};

}  // namespace engine
