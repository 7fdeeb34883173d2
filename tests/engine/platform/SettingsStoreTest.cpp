// The settings store on a real file system: what it does with each thing it may find in the
// settings file's place, with several processes writing one file, and with writers killed at
// random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "support/FileText.h"

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("pa-settings-store-" + std::to_string(::getpid()));
    fs::path file = dir / "paint-arena" / "settings.json";
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
    }
    ~Folder() {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
};

using support::Put;
using support::Slurp;
// The names in a folder that the store uses for its temporaries.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}
bool IsLink(const fs::path& p) {
    return fs::is_symlink(fs::symlink_status(p));
}

const std::string kOld = "{\"version\": 1}\n";
const std::string kNew = "{\"version\": 1, \"sound\": {\"muted\": true}}\n";

}  // namespace

// Each row: what is planted in the file's place and around it, how it reads, how a write of kNew
// (keeping a copy of kOld where the row asks) ends, and what must be true afterwards.
TEST(SettingsStoreTest, EachSituationInTheFilesPlaceReadsAndWritesAsItShould) {
    using Status = SettingsStore::ReadResult::Status;
    struct Case {
        const char* name;
        std::function<void(const Folder&)> plant;
        Status read;
        const char* readSays;  // in the read's error, or the text read when it is Read
        bool keepCopy;
        bool writes;
        const char* writeSays;  // in the write's error ("" when it writes)
        std::function<void(const Folder&)> after;
    };
    const fs::path victimName = "victim.txt";
    auto victim = [&](const Folder& f) { return f.dir / victimName; };
    auto plantVictim = [&](const Folder& f) { Put(victim(f), "not yours"); };
    auto victimIntact = [&](const Folder& f) { EXPECT_EQ(Slurp(victim(f)), "not yours"); };
    auto holdsNew = [](const Folder& f) {
        EXPECT_EQ(Slurp(f.file), kNew);
        EXPECT_FALSE(IsLink(f.file));
        EXPECT_TRUE(Temporaries(f.file.parent_path()).empty());
    };
    const std::string big(SettingsStore::kMaxBytes + 1, ' ');
    const std::vector<Case> cases = {
        {"missing", [](const Folder&) {}, Status::Missing, "", false, true, "", holdsNew},
        {"valid", [](const Folder& f) { Put(f.file, kOld); }, Status::Read, kOld.c_str(), false, true, "",
         [&](const Folder& f) {
             holdsNew(f);
             EXPECT_FALSE(fs::exists(SettingsStore::KeptCopyName(f.file, 0)));
         }},
        {"the text to keep is kept byte for byte as .bad", [](const Folder& f) { Put(f.file, kOld); },
         Status::Read, kOld.c_str(), true, true, "",
         [&](const Folder& f) {
             holdsNew(f);
             EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, 0)), kOld);
         }},
        {"a text that changed since it was read is not kept",
         [](const Folder& f) { Put(f.file, "{\"version\": 1, \"other\": 2}"); }, Status::Read,
         "{\"version\": 1, \"other\": 2}", true, true, "",
         [](const Folder& f) { EXPECT_FALSE(fs::exists(SettingsStore::KeptCopyName(f.file, 0))); }},
        {"existing copies move down, the oldest beyond the bound goes",
         [](const Folder& f) {
             Put(f.file, kOld);
             for (int n = 0; n < SettingsStore::kKeptCopies; ++n)
                 Put(SettingsStore::KeptCopyName(f.file, n), "copy " + std::to_string(n));
         },
         Status::Read, kOld.c_str(), true, true, "",
         [&](const Folder& f) {
             holdsNew(f);
             EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, 0)), kOld);
             for (int n = 1; n < SettingsStore::kKeptCopies; ++n)
                 EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, n)), "copy " + std::to_string(n - 1));
             EXPECT_FALSE(fs::exists(SettingsStore::KeptCopyName(f.file, SettingsStore::kKeptCopies)));
         }},
        {"links planted under temporary names are not written through",
         [&](const Folder& f) {
             plantVictim(f);
             Put(f.file, kOld);
             fs::create_symlink(victim(f), f.file.string() + ".tmp");
             fs::create_symlink(victim(f), f.file.string() + ".tmp-" + std::to_string(::getpid()) + "-0-0");
         },
         Status::Read, kOld.c_str(), true, true, "",
         [&](const Folder& f) {
             victimIntact(f);
             EXPECT_EQ(Slurp(f.file), kNew);
             EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, 0)), kOld);
         }},
        {"a link planted as .bad is moved aside, not written through",
         [&](const Folder& f) {
             plantVictim(f);
             Put(f.file, kOld);
             fs::create_symlink(victim(f), SettingsStore::KeptCopyName(f.file, 0));
         },
         Status::Read, kOld.c_str(), true, true, "",
         [&](const Folder& f) {
             victimIntact(f);
             holdsNew(f);
             EXPECT_FALSE(IsLink(SettingsStore::KeptCopyName(f.file, 0)));
             EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, 0)), kOld);
         }},
        {"a link planted as the lock file is refused",
         [&](const Folder& f) {
             plantVictim(f);
             fs::create_symlink(victim(f), f.file.string() + ".lock");
         },
         Status::Missing, "", false, false, ".lock", victimIntact},
        {"a FIFO is reported without waiting for a writer",
         [](const Folder& f) { ASSERT_EQ(::mkfifo(f.file.c_str(), 0644), 0); }, Status::Unusable, "is a FIFO",
         false, false, "is a FIFO", [](const Folder& f) { EXPECT_TRUE(fs::is_fifo(f.file)); }},
        {"a directory is reported and kept with what it holds",
         [](const Folder& f) {
             fs::create_directory(f.file);
             Put(f.file / "inside", "x");
         },
         Status::Unusable, "is a directory", false, false, "is a directory",
         [](const Folder& f) { EXPECT_EQ(Slurp(f.file / "inside"), "x"); }},
        {"a file beyond the size budget is reported and kept", [&](const Folder& f) { Put(f.file, big); },
         Status::Unusable, "larger than", false, false, "larger than",
         [&](const Folder& f) { EXPECT_EQ(fs::file_size(f.file), big.size()); }},
        {"a linked settings file is written beside its target, the link kept",
         [](const Folder& f) {
             fs::create_directories(f.dir / "dotfiles");
             Put(f.dir / "dotfiles" / "real.json", kOld);
             fs::create_symlink("../dotfiles/real.json", f.file);
         },
         Status::Read, kOld.c_str(), true, true, "",
         [](const Folder& f) {
             EXPECT_TRUE(IsLink(f.file));
             EXPECT_EQ(Slurp(f.dir / "dotfiles" / "real.json"), kNew);
             EXPECT_EQ(Slurp(f.dir / "dotfiles" / "real.json.bad"), kOld);
             EXPECT_TRUE(fs::exists(f.dir / "dotfiles" / "real.json.lock"));
             EXPECT_TRUE(Temporaries(f.dir / "dotfiles").empty());
             EXPECT_TRUE(Temporaries(f.file.parent_path()).empty());
         }},
        {"a link to nothing is reported and kept",
         [](const Folder& f) { fs::create_symlink(f.dir / "gone.json", f.file); }, Status::Unusable,
         "does not exist", false, false, "does not exist",
         [](const Folder& f) {
             EXPECT_TRUE(IsLink(f.file));
             EXPECT_FALSE(fs::exists(f.dir / "gone.json"));
         }},
        {"a link to a directory is reported and kept",
         [](const Folder& f) {
             fs::create_directory(f.dir / "elsewhere");
             fs::create_symlink(f.dir / "elsewhere", f.file);
         },
         Status::Unusable, "is a directory", false, false, "is a directory",
         [](const Folder& f) { EXPECT_TRUE(IsLink(f.file)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        c.plant(f);
        SettingsStore store(f.file.string());
        const auto r = store.Read();
        EXPECT_EQ(r.status, c.read);
        if (c.read == Status::Read)
            EXPECT_EQ(r.text, c.readSays);
        else
            EXPECT_NE(r.error.find(c.readSays), std::string::npos) << r.error;
        const auto w = store.Write(kNew, c.keepCopy ? &kOld : nullptr);
        EXPECT_EQ(w.ok, c.writes) << w.error;
        if (!c.writes) {
            EXPECT_NE(w.error.find(c.writeSays), std::string::npos) << w.error;
            EXPECT_NE(w.error.find(f.dir.string()), std::string::npos) << "names the path: " << w.error;
        }
        c.after(f);
    }
}

// A file this user may not read is reported and never replaced. Run as root, the check drops
// to an ordinary user in a child process (root reads every file).
TEST(SettingsStoreTest, AFileThatCannotBeReadIsReportedAndKept) {
    Folder f;
    Put(f.file, kOld);
    ::chmod(f.file.c_str(), 0);
    auto check = [&]() -> int {  // 0 when every expectation holds
        SettingsStore store(f.file.string());
        const auto r = store.Read();
        if (r.status != SettingsStore::ReadResult::Unusable ||
            r.error.find("cannot be read") == std::string::npos)
            return 1;
        const auto w = store.Write(kNew);
        if (w.ok || w.error.find("cannot be read") == std::string::npos) return 2;
        return 0;
    };
    if (::geteuid() == 0) {
        ::chmod(f.file.parent_path().c_str(), 0777);  // the ordinary user may write beside the file
        ::chmod(f.dir.c_str(), 0755);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: the read, 2: the write went wrong, 9: could not drop to nobody";
    } else {
        EXPECT_EQ(check(), 0) << "1: the read, 2: the write went wrong";
    }
    ::chmod(f.file.c_str(), 0644);
    EXPECT_EQ(Slurp(f.file), kOld);
}

// A writer waits while another holds the lock beside the file, and writes once it is let go.
TEST(SettingsStoreTest, AWriterWaitsForTheHolderOfTheLock) {
    Folder f;
    Put(f.file, kOld);
    const int held = ::open((f.file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    SettingsStore::WriteResult result;
    std::thread writer([&] { result = SettingsStore(f.file.string()).Write(kNew); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Slurp(f.file), kOld) << "written while another writer held the lock";
    ::flock(held, LOCK_UN);
    ::close(held);
    writer.join();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Slurp(f.file), kNew);
}

namespace {

// The texts the writers of the next two tests write: several sizes, so that some writes take
// long enough to be caught in the middle.
std::vector<std::string> WrittenTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 6; ++i)
        texts.push_back("{\"version\": 1, \"writer\": " + std::to_string(i) + ", \"pad\": \"" +
                        std::string(static_cast<size_t>(i) * 20000, 'x') + "\"}\n");
    return texts;
}

// Writes texts[first], texts[first + 1], ... (cycling) until `until`; exits with the number of
// failed writes. Runs in a child process.
[[noreturn]] void WriteUntil(const std::string& path, const std::vector<std::string>& texts, size_t first,
                             std::chrono::steady_clock::time_point until) {
    SettingsStore store(path);
    int failed = 0;
    for (size_t i = first; std::chrono::steady_clock::now() < until || i == first; ++i)
        if (!store.Write(texts[i % texts.size()]).ok) ++failed;
    ::_exit(failed > 100 ? 100 : failed);
}

}  // namespace

// Several processes write one file while this one reads it: every read finds one whole text
// that was written, never an empty or partial one, and no write fails.
TEST(SettingsStoreTest, ConcurrentWritersNeverLeaveTheFileEmptyOrPartial) {
    Folder f;
    const auto texts = WrittenTexts();
    const std::set<std::string> whole(texts.begin(), texts.end());
    ASSERT_TRUE(SettingsStore(f.file.string()).Write(texts[0]).ok);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    std::vector<pid_t> writers;
    for (size_t w = 0; w < 4; ++w) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntil(f.file.string(), texts, w, until);
        writers.push_back(child);
    }
    SettingsStore reader(f.file.string());
    int reads = 0, bad = 0;
    std::string firstBad;
    while (std::chrono::steady_clock::now() < until) {
        const auto r = reader.Read();
        ++reads;
        if (r.status != SettingsStore::ReadResult::Read || !whole.count(r.text)) {
            if (!bad++)
                firstBad = r.status == SettingsStore::ReadResult::Read ? r.text.substr(0, 80) : r.error;
        }
    }
    for (pid_t w : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(w, &status, 0), w);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in one writer";
    }
    EXPECT_GT(reads, 100);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first: " << firstBad;
    EXPECT_TRUE(Temporaries(f.file.parent_path()).empty());
}

// Several games that found the same text they could not understand store their changes at once:
// the text is kept once, and no earlier copy is pushed down by the others.
TEST(SettingsStoreTest, WritersThatFoundTheSameBadTextKeepItOnce) {
    Folder f;
    const std::string bad = "{\"muted\": tru";
    Put(f.file, bad);
    Put(SettingsStore::KeptCopyName(f.file, 0), "an earlier copy");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < 6; ++w) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) ::_exit(3);  // starts when the pipe closes
            ::_exit(SettingsStore(f.file.string()).Write("writer " + std::to_string(w), &bad).ok ? 0 : 1);
        }
        writers.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);  // all start together
    for (pid_t w : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(w, &status, 0), w);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Slurp(f.file).rfind("writer ", 0), 0u) << Slurp(f.file);
    EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, 0)), bad);
    EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(f.file, 1)), "an earlier copy");
    EXPECT_FALSE(fs::exists(SettingsStore::KeptCopyName(f.file, 2)));
}

// A writer killed with SIGKILL at a random moment leaves the last whole text in place, and the
// next writer is not held up by its lock or its temporary.
TEST(SettingsStoreTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    Folder f;
    const auto texts = WrittenTexts();
    const std::set<std::string> whole(texts.begin(), texts.end());
    SettingsStore store(f.file.string());
    ASSERT_TRUE(store.Write(texts[0]).ok);
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    int caughtWriting = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            WriteUntil(f.file.string(), texts, static_cast<size_t>(round),
                       std::chrono::steady_clock::now() + std::chrono::seconds(10));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 6000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
        const auto r = store.Read();
        ASSERT_EQ(r.status, SettingsStore::ReadResult::Read) << "round " << round << ": " << r.error;
        ASSERT_TRUE(whole.count(r.text))
            << "round " << round << ": a partial text of " << r.text.size() << " bytes";
        if (!Temporaries(f.file.parent_path()).empty()) ++caughtWriting;
    }
    // The next write clears what the killed writers left.
    ASSERT_TRUE(store.Write(texts[1]).ok);
    EXPECT_EQ(Slurp(f.file), texts[1]);
    EXPECT_TRUE(Temporaries(f.file.parent_path()).empty());
    EXPECT_GT(caughtWriting, 0) << "no writer was killed in the middle of a write: the test proves nothing";
}
