// The bounded file reader and the cut of repeated values: what reads, what is refused and with
// which reason, and where a cut falls in UTF-8 text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/InputBudget.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(InputBudget, AFileIsReadWholeOnlyWithinItsBudget) {
    const fs::path dir = fs::temp_directory_path() / ("pa-inputbudget-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    std::ofstream(dir / "empty", std::ios::binary);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        size_t budget;
        bool reads;
        std::string text;  // read, or the reason
    } cases[] = {
        {"exactly the budget", (dir / "ten").string(), 10, true, "0123456789"},
        {"one byte over", (dir / "ten").string(), 9, false,
         "is 10 bytes, larger than the 9 bytes a file of its kind may be"},
        {"an empty file", (dir / "empty").string(), 0, true, ""},
        {"a folder", dir.string(), 100, false, "is a folder, not a file"},
        {"no file", (dir / "none").string(), 100, false, "cannot be opened: No such file or directory"},
        // Nobody writes to it: it reads as empty instead of waiting for ever.
        {"a FIFO without a writer", (dir / "fifo").string(), 100, true, ""},
        {"a device that never ends", "/dev/zero", 1u << 20, false,
         "holds more than the 1 MiB a file of its kind may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "left over", why;
        EXPECT_EQ(ReadFileBounded(c.path, c.budget, out, why), c.reads) << why;
        EXPECT_EQ(c.reads ? out : why, c.text);
        if (!c.reads) {
            EXPECT_TRUE(out.empty()) << "nothing read is kept";
        }
    }
    // A start that is not of the kind stops the reading after the first bytes.
    std::string out, why;
    int calls = 0;
    EXPECT_TRUE(ReadFileBounded("/dev/zero", 1u << 30, out, why, [&](std::string_view head) {
        ++calls;
        return head.substr(0, 4) == "text";
    }));
    EXPECT_EQ(out, std::string(256, '\0'));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ReadFileBounded((dir / "ten").string(), 10, out, why,
                                [&](std::string_view head) { return head == "0123456789"; }));
    EXPECT_EQ(out, "0123456789") << "a file shorter than the head is seen whole";
    fs::remove_all(dir);
}

TEST(InputBudget, ACutValueEndsOnACharacterAndSaysHowLongItWas) {
    EXPECT_EQ(CutForMessage("short"), "short");
    EXPECT_EQ(CutForMessage(std::string(80, 'x')), std::string(80, 'x'));
    EXPECT_EQ(CutForMessage(std::string(81, 'x')), std::string(80, 'x') + "… (81 bytes in all)");
    // "名" is three bytes: a limit inside it cuts before it.
    const std::string names = "ab名前";
    EXPECT_EQ(CutForMessage(names, 3), "ab… (8 bytes in all)");
    EXPECT_EQ(CutForMessage(names, 5), "ab名… (8 bytes in all)");
    EXPECT_EQ(DescribeBytes(4u << 20), "4 MiB");
    EXPECT_EQ(DescribeBytes(1536), "1536 bytes");
}

TEST(InputBudget, TheLogCutsALineThatNoMessageCut) {
    Log log;
    log.SetMuted(true);
    log.SetRecordLimit(10);
    log.Info(std::string(budget::kLogLineBytes, 'a'));
    log.Info(std::string(10000000, 'b'));
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].size(), budget::kLogLineBytes);
    EXPECT_EQ(texts[1], std::string(budget::kLogLineBytes, 'b') + "… (10000000 bytes in all)");
}
