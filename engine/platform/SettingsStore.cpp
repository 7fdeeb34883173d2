#include "engine/platform/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/InputBudget.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#endif

namespace engine {

namespace fs = std::filesystem;

std::string SettingsStore::KeptCopyName(const std::string& path, int n) {
    return n == 0 ? path + ".bad" : path + ".bad." + std::to_string(n);
}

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
EM_JS(void, pa_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

namespace {

bool Get(const std::string& key, std::string& out) {
    char* v = pa_storage_get(key.c_str());
    if (!v) return false;
    out = v;
    std::free(v);
    return true;
}

}  // namespace

SettingsStore SettingsStore::Default() {
    return SettingsStore("paint-arena/settings.json");
}

SettingsStore::ReadResult SettingsStore::Read() const {
    ReadResult r;
    if (!Get(path_, r.text)) return r;
    if (r.text.size() > kMaxBytes) {
        r.status = ReadResult::Unusable;
        r.error = "is " + std::to_string(r.text.size()) + " bytes, more than the " +
                  std::to_string(kMaxBytes) + " a settings text may have";
        r.text.clear();
        return r;
    }
    r.status = ReadResult::Read;
    return r;
}

SettingsStore::WriteResult SettingsStore::Write(const std::string& text,
                                                const std::string* keepCopyOf) const {
    WriteResult w;
    std::string current;
    if (keepCopyOf && Get(path_, current) && current == *keepCopyOf) {
        // One page runs at a time per key in practice; the copies move down like the files do.
        pa_storage_remove(KeptCopyName(path_, kKeptCopies - 1).c_str());
        for (int n = kKeptCopies - 1; n > 0; --n) {
            std::string older;
            if (Get(KeptCopyName(path_, n - 1), older)) {
                pa_storage_set(KeptCopyName(path_, n).c_str(), older.c_str());
                pa_storage_remove(KeptCopyName(path_, n - 1).c_str());
            }
        }
        if (!pa_storage_set(KeptCopyName(path_, 0).c_str(), current.c_str())) {
            w.error = "local storage refused to keep a copy of " + path_;
            return w;
        }
        w.keptCopy = KeptCopyName(path_, 0);
    }
    if (!pa_storage_set(path_.c_str(), text.c_str())) {
        w.error = "local storage refused the write of " + path_;
        return w;
    }
    w.ok = true;
    return w;
}

#else

namespace {

std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

std::string ErrnoText(int e) {
    return std::strerror(e);
}

// What a non-regular file is, for messages.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// A file descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    bool Close() {
        int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads an open file up to `limit` + 1 bytes (so that a bigger one is noticed). False with errno set.
bool ReadAll(int fd, std::string& out, size_t limit) {
    out.clear();
    char buf[8192];
    while (out.size() <= limit) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Where a write to `path` goes: the path itself, or where its chain of links ends. Fails, with
// the reason, when the path or its link's target is there but is no regular file, or when a
// link leads nowhere (the user's link is never replaced by a plain file).
bool ResolveTarget(const std::string& path, std::string& target, std::string& error) {
    fs::path p(path);
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = Quote(p.string()) + " cannot be examined: " + ErrnoText(errno);
                return false;
            }
            if (hops > 0) {
                error = Quote(path) + " is a link to " + Quote(p.string()) +
                        ", which does not exist; the link is left as it is";
                return false;
            }
            target = p.string();
            return true;
        }
        if (S_ISREG(st.st_mode)) {
            target = p.string();
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            error = Quote(p.string()) + (hops > 0 ? " (where " + Quote(path) + " leads)" : "") + " is " +
                    KindOf(st.st_mode) + ", not a settings file; it is left as it is";
            return false;
        }
        if (hops >= 16) {
            error = Quote(path) + " is a chain of more than 16 links";
            return false;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) {
            error = Quote(p.string()) + " cannot be followed: " + ec.message();
            return false;
        }
        p = next.is_absolute() ? next : (p.parent_path() / next).lexically_normal();
    }
}

std::string FolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A name beside `target` that no other writer uses: the process, a counter and a random part.
// Names that start like this are the store's own temporaries.
std::string TemporaryPrefix(const std::string& target) {
    return fs::path(target).filename().string() + ".tmp-";
}
std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    char tail[64];
    std::snprintf(tail, sizeof tail, "%ld-%u-%08x", static_cast<long>(::getpid()), counter.fetch_add(1),
                  static_cast<unsigned>(random()));
    return (fs::path(FolderOf(target)) / (TemporaryPrefix(target) + tail)).string();
}

// Writes `text` to a fresh temporary beside `target` and syncs it. The temporary is created
// exclusively and never through a link, so nothing planted under its name is written to.
bool WriteTemporary(const std::string& target, const std::string& text, mode_t mode, std::string& temp,
                    std::string& error) {
    Fd fd;
    for (int attempt = 0; attempt < 8 && fd.fd < 0; ++attempt) {
        temp = TemporaryName(target);
        fd.fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd.fd < 0 && errno != EEXIST) break;
    }
    if (fd.fd < 0) {
        error = "cannot create a temporary beside " + Quote(target) + ": " + ErrnoText(errno);
        return false;
    }
    bool ok = ::fchmod(fd.fd, mode) == 0 && WriteAll(fd.fd, text) && ::fsync(fd.fd) == 0;
    int e = errno;
    if (!fd.Close() && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = "cannot write " + Quote(temp) + ": " + ErrnoText(e);
    }
    return ok;
}

bool SyncFolder(const std::string& folder, std::string& error) {
    Fd dir(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
        error = "cannot sync the folder " + Quote(folder) + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// Removes the temporaries of writers that were killed before their rename. Called with the
// lock held, so no temporary of a living writer is there.
void RemoveLeftTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target), prefix = TemporaryPrefix(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlinkat(::dirfd(dir), e->d_name, 0);  // a link planted there goes, not its target
    ::closedir(dir);
}

// Holds the lock file beside the target (target + ".lock") while it lives. The lock file stays:
// removing it would let two writers lock two different files.
struct WriterLock {
    Fd fd;
    std::string error;
    explicit WriterLock(const std::string& target) {
        const std::string name = target + ".lock";
        fd.fd = OpenRetrying(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat st;
        if (fd.fd < 0) {
            error = "cannot open the lock file " + Quote(name) + ": " + ErrnoText(errno);
        } else if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = "the lock file " + Quote(name) + " is " + KindOf(st.st_mode) + ", not a file";
        } else {
            // A write holds the lock for milliseconds; a holder that never lets go (a stopped
            // process) makes this write fail rather than hold the game up.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    error = "cannot lock " + Quote(name) + ": " + ErrnoText(errno);
                    break;
                }
                if (std::chrono::steady_clock::now() > until) {
                    error = Quote(name) + " has been held by another writer for 5 seconds";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    bool held() const { return error.empty(); }
};

}  // namespace

SettingsStore SettingsStore::Default() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    fs::path dir;
    // A variable that is set but empty counts as unset; with neither usable, the path is relative
    // to the working directory.
    if (xdg && *xdg)
        dir = xdg;
    else if (home && *home)
        dir = fs::path(home) / ".config";
    else
        dir = ".";
    return SettingsStore((dir / "paint-arena" / "settings.json").string());
}

SettingsStore::ReadResult SettingsStore::Read() const {
    ReadResult r;
    auto unusable = [&](std::string why) {
        r.status = ReadResult::Unusable;
        r.error = std::move(why);
        r.text.clear();
        return r;
    };
    // Looked at before it is opened: opening a FIFO would wait for a writer.
    struct stat st;
    if (::lstat(path_.c_str(), &st) != 0)
        return errno == ENOENT ? r : unusable("cannot be examined: " + ErrnoText(errno));
    if (S_ISLNK(st.st_mode) && ::stat(path_.c_str(), &st) != 0)
        return unusable(errno == ENOENT ? "is a link to a file that does not exist"
                                        : "is a link that cannot be followed: " + ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return unusable("is " + KindOf(st.st_mode) + ", not a settings file");
    // O_NONBLOCK: should it have been swapped for a FIFO since, the open still returns at once.
    Fd fd(OpenRetrying(path_.c_str(), O_RDONLY | O_NONBLOCK));
    if (fd.fd < 0) return unusable("cannot be read: " + ErrnoText(errno));
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return unusable("is " + KindOf(st.st_mode) + ", not a settings file");
    const std::string tooLarge =
        "is larger than the " + std::to_string(kMaxBytes) + " bytes a settings file may have";
    if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) return unusable(tooLarge);
    if (!ReadAll(fd.fd, r.text, kMaxBytes)) return unusable("cannot be read: " + ErrnoText(errno));
    if (r.text.size() > kMaxBytes) return unusable(tooLarge);
    r.status = ReadResult::Read;
    return r;
}

SettingsStore::WriteResult SettingsStore::Write(const std::string& text,
                                                const std::string* keepCopyOf) const {
    WriteResult w;
    std::error_code ec;
    fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        w.error = "cannot create the folder " + Quote(folder.string()) + ": " + ec.message();
        return w;
    }
    std::string target;
    if (!ResolveTarget(path_, target, w.error)) return w;
    WriterLock lock(target);
    if (!lock.held()) {
        w.error = lock.error;
        return w;
    }
    RemoveLeftTemporaries(target);

    // What is there now must be a file this user can read: a file that cannot be read is kept.
    // Opened without following links: the target was resolved above.
    mode_t mode = 0644;
    std::string current;
    bool exists = false;
    {
        Fd fd(OpenRetrying(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW));
        struct stat st;
        if (fd.fd < 0 && errno != ENOENT) {
            w.error = Quote(target) + " cannot be read (" + ErrnoText(errno) + "); it is left as it is";
            return w;
        }
        if (fd.fd >= 0) {
            if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                w.error = Quote(target) + " is " + KindOf(st.st_mode) +
                          ", not a settings file; it is left as it is";
                return w;
            }
            if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) {
                w.error = Quote(target) + " is larger than the " + std::to_string(kMaxBytes) +
                          " bytes a settings file may have; it is left as it is";
                return w;
            }
            exists = true;
            mode = st.st_mode & 07777;
            if (keepCopyOf && !ReadAll(fd.fd, current, kMaxBytes)) {
                w.error = Quote(target) + " cannot be read (" + ErrnoText(errno) + "); it is left as it is";
                return w;
            }
        }
    }

    std::string temp;
    if (exists && keepCopyOf && current == *keepCopyOf) {
        // The copy is written whole before the older copies move down, then renamed into place:
        // renames move a link planted under a copy's name, never write through it.
        if (!WriteTemporary(target, current, mode, temp, w.error)) return w;
        for (int n = kKeptCopies - 1; n > 0; --n) {
            const std::string from = KeptCopyName(target, n - 1), to = KeptCopyName(target, n);
            if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
                w.error =
                    "cannot move the kept copy " + Quote(from) + " to " + Quote(to) + ": " + ErrnoText(errno);
                ::unlink(temp.c_str());
                return w;
            }
        }
        const std::string bad = KeptCopyName(target, 0);
        if (::rename(temp.c_str(), bad.c_str()) != 0) {
            w.error = "cannot keep a copy as " + Quote(bad) + ": " + ErrnoText(errno);
            ::unlink(temp.c_str());
            return w;
        }
        w.keptCopy = bad;
    }

    if (!WriteTemporary(target, text, mode, temp, w.error)) return w;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        w.error = "cannot replace " + Quote(target) + ": " + ErrnoText(errno);
        ::unlink(temp.c_str());
        return w;
    }
    if (!SyncFolder(FolderOf(target), w.error)) return w;
    w.ok = true;
    return w;
}

#endif

}  // namespace engine
