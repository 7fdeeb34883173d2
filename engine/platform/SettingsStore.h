#pragma once
// A small text kept between runs: on a desktop a file under the user's configuration folder
// ($XDG_CONFIG_HOME/paint-arena/settings.json, else ~/.config/paint-arena/settings.json), in the
// browser the page's local storage under the same name.
//
// The file is never seen half written and never written through a link somebody planted: a
// write goes to a fresh temporary beside the file (created exclusively, links not followed),
// is synced to disk with its folder and renamed over the file, and the writers of one file take
// turns on a lock file beside it (settings.json.lock), so several games may share one file. A
// settings file that is itself a link is updated where the link leads, beside its target. What
// is in the file's place but is no readable file (a folder, a FIFO, a file this user may not
// read, one larger than kMaxBytes, a link to nothing) is reported and never replaced.
#include <cstddef>
#include <string>

namespace engine {

class SettingsStore {
  public:
    // The largest stored text that is read; a bigger one is refused, never loaded.
    static constexpr size_t kMaxBytes = 256 * 1024;
    // Copies kept of texts that could not be understood: location + ".bad" (the newest), then
    // ".bad.1" up to ".bad.<kKeptCopies - 1>" (the oldest, dropped when another one is kept).
    static constexpr int kKeptCopies = 5;

    // The store of this platform.
    static SettingsStore Default();
    // A file store at a given path (tests, tools).
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}

    // The file path (or the local-storage key) for messages.
    const std::string& location() const { return path_; }

    struct ReadResult {
        enum Status {
            Missing,   // nothing stored yet
            Read,      // `text` holds the stored text
            Unusable,  // something is there but cannot be read; `error` says why
        } status = Missing;
        std::string text;
        std::string error;  // "is a directory, not a settings file", "cannot be read: Permission denied", ...
    };
    ReadResult Read() const;

    struct WriteResult {
        bool ok = false;
        std::string error;     // what failed, naming the path
        std::string keptCopy;  // where the replaced text was kept ("" when no copy was made)
    };
    // Replaces the stored text. With `keepCopyOf`: when the stored text is still exactly those
    // bytes (a text the caller could not understand), it is first kept as location + ".bad",
    // the older copies moving one place down; a text that has changed since is replaced without
    // a copy (another writer has already dealt with it).
    WriteResult Write(const std::string& text, const std::string* keepCopyOf = nullptr) const;

    // The name of the kept copy number `n` (0: ".bad", 1: ".bad.1", ...) of a stored text at `path`.
    static std::string KeptCopyName(const std::string& path, int n);

  private:
    std::string path_;
};

}  // namespace engine
