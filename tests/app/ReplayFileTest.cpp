// The replay file: what is written reads back the same, and a damaged file is reported with
// its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ReplayFile.h"

namespace {

// Builds the recording the tests here start from: three frames, of which the second alone carries
// a state fingerprint. The damage cases rely on that shape: "frame 3" is the last frame, and a cut
// before it comes right after a state line. Adding or moving a frame here changes the numbers they
// expect.
Replay Sample() {
    Replay r;
    r.header.game = "0.1.0";
    r.header.seed = 9007199254740991ull;
    // 2^53 - 1, so a seed that passed through a float or a 32-bit integer would not come back
    // equal.
    r.header.width = 540;
    r.header.height = 960;
    r.header.autoplay = true;
    r.header.levels = 2;
    r.header.level = 3;
    // The last path holds a space, so a path has to be read up to the end of its line. The second
    // hash has its top bit set, which a signed 64-bit number could not hold as a positive value.
    r.header.content.files = {{"LevelViews/Arena01.json", 0x1234},
                              {"levels.json", 0xfedcba9876543210ull},
                              {"Templates/Fx/My Effect.json", 7}};
    // Worked out from the list rather than written by hand: the parser compares the two and
    // refuses a header whose total does not match its assets.
    r.header.content.total = CombineContentHash(r.header.content.files);
    using K = ReplayEvent::Kind;
    // Neither 1/60 as a float nor 1/60 as a double is a short decimal, so both come back equal
    // only if the text carries enough digits for each type.
    r.frames.push_back({1.0f / 60.0f, 1.0 / 60.0, {}});
    r.frames.push_back({0.0413f,
                        0.25,
                        {{K::Down, -1, 0.1234567890123, 0.9},
                         {K::Move, -1, 1.0 / 3.0, 2.0 / 3.0},
                         {K::Up, -1, 0.5, 0.5},
                         {K::Cancel, 7, 0, 0}}});
    // The game's state fingerprint of the second frame.
    r.frames[1].hasStateHash = true;
    // The leading zero digit matters: the written line must show all sixteen digits, as a state
    // line with a short hash like "12345" is refused.
    r.frames[1].stateHash = 0x0123456789abcdefull;
    r.frames[1].paintHash = 0xfedcba9876543210ull;
    // A very small time step, and the events that have no pointer: pause and resume carry nothing,
    // while a window event puts its width and height where the others have x and y.
    r.frames.push_back({1e-6f, 0.3, {{K::Pause, 0, 0, 0}, {K::Resume, 0, 0, 0}, {K::Window, 0, 800, 600}}});
    return r;
}

// Sends a replay through the real writer and returns the file's text, so the tests can cut and
// edit exactly what a recording would hold.
std::string Write(const Replay& r) {
    // The process id keeps test processes running side by side from writing over each other's
    // file. Calls within one process share the name, which works because each removes its file
    // before returning.
    auto path = std::filesystem::temp_directory_path() / ("pa-replay-" + std::to_string(::getpid()) + ".txt");
    ReplayWriter w;
    std::string error;
    EXPECT_TRUE(w.Open(path.string(), r.header, error)) << error;
    for (auto& f : r.frames) EXPECT_TRUE(w.WriteFrame(f, error)) << error;
    // Closed before the file is opened for reading, so that nothing is still waiting in the
    // writer's buffer.
    EXPECT_TRUE(w.Close(error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

}  // namespace

TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
    Replay in = Sample();
    Replay out;
    std::string error;
    ASSERT_TRUE(ParseReplay(Write(in), "r.txt", out, error)) << error;
    EXPECT_EQ(out.header.seed, in.header.seed);
    EXPECT_EQ(out.header.width, 540);
    EXPECT_EQ(out.header.height, 960);
    EXPECT_TRUE(out.header.autoplay);
    EXPECT_EQ(out.header.levels, 2);
    EXPECT_EQ(out.header.level, 3);
    EXPECT_EQ(out.header.game, "0.1.0");
    EXPECT_EQ(out.header.content.total, in.header.content.total);
    ASSERT_EQ(out.header.content.files.size(), 3u);
    EXPECT_EQ(out.header.content.files[2].path, "Templates/Fx/My Effect.json");
    // Time steps, clocks, positions and state fingerprints come back bit for bit.
    EXPECT_EQ(out.frames, in.frames);
    // One fingerprinted frame out of three is enough for this to be true.
    EXPECT_TRUE(out.hasStateHashes());
}

TEST(ReplayFile, StateFingerprintsAreLinesOfTheirOwnAndOlderFilesHaveNone) {
    const std::string text = Write(Sample());
    // Its own line after the frame it belongs to.
    EXPECT_NE(text.find(" u -1 0.5 0.5 c 7 0 0\ns 0123456789abcdef fedcba9876543210\nf "), std::string::npos)
        << text;
    // A file written before there were fingerprints reads as before, with none to check.
    std::string older = text;
    // 36 is the whole line: "s " (2), sixteen digits, a space, sixteen digits and the line end.
    // Taking the line end too leaves no empty line between the frames.
    older.erase(older.find("s 0123456789abcdef fedcba9876543210\n"), 36);
    Replay out;
    std::string error;
    ASSERT_TRUE(ParseReplay(older, "old.txt", out, error)) << error;
    EXPECT_FALSE(out.hasStateHashes());
    EXPECT_EQ(out.frames.size(), 3u);
}

TEST(ReplayFile, DamageIsReportedWithItsPlace) {
    const std::string good = Write(Sample());
    // The seven characters of "frames\n" are skipped, so this is the byte where the first frame
    // line starts.
    const size_t framesAt = good.find("frames\n") + 7;
    // The line end before the first frame lies at framesAt - 1, outside the search, so the first
    // match is the one before the second frame. The + 1 steps over it to the "f".
    const size_t secondFrame = good.find("\nf ", framesAt) + 1;
    // The search passes over the second frame's state line, so text cut at this offset still holds
    // that frame complete with its fingerprint.
    const size_t thirdFrame = good.find("\nf ", secondFrame) + 1;
    // Swaps the line starting at `at` for another and keeps its line end, so every earlier byte
    // offset stays valid for the expected message.
    auto replaceLine = [&](size_t at, const std::string& line) {
        return good.substr(0, at) + line + good.substr(good.find('\n', at));
    };
    // Each case damages one thing in an otherwise good text. Frames are counted from 1 in the
    // messages, and a cut is reported where the text ends: cut ten bytes into the second frame,
    // the offset is secondFrame + 10, in frame 2, after 1 whole frame.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> message;  // parts the message must hold
    } cases[] = {
        {"empty file", "", {"r.txt: not a paint-arena replay"}},
        {"another format version",
         "paint-arena replay 2\n" + good.substr(good.find('\n') + 1),
         {"r.txt: replay format version 2", "reads version 1 only"}},
        {"cut inside a frame line",
         good.substr(0, secondFrame + 10),
         {"truncated at byte offset " + std::to_string(secondFrame + 10), "in frame 2",
          "after 1 whole frames"}},
        {"cut after a whole frame",
         good.substr(0, thirdFrame),
         {"truncated at byte offset " + std::to_string(thirdFrame), "after frame 2", "end line is missing"}},
        {"cut in the header", good.substr(0, framesAt - 20), {"truncated in the header"}},
        {"bad time step",
         replaceLine(secondFrame, "f abc 0.5"),
         {"line", "(frame 2, byte offset " + std::to_string(secondFrame) + ")", "bad time step 'abc'"}},
        {"negative time step", replaceLine(secondFrame, "f -1 0.5"), {"frame 2", "bad time step '-1'"}},
        {"unknown event", replaceLine(thirdFrame, "f 0.1 0.5 z 1 2 3"), {"frame 3", "unknown event 'z'"}},
        {"event cut short",
         replaceLine(thirdFrame, "f 0.1 0.5 d 1 0.5"),
         {"frame 3", "needs a pointer id, x and y"}},
        {"position not a number",
         replaceLine(thirdFrame, "f 0.1 0.5 d 1 nan 0.5"),
         {"frame 3", "bad pointer position"}},
        {"garbage line", replaceLine(secondFrame, "\x01\x02garbage"), {"frame 2", "expected a frame line"}},
        {"state line before the first frame",
         good.substr(0, framesAt) + "s 0123456789abcdef 0123456789abcdef\n" + good.substr(framesAt),
         {"a state line (\"s HASH PAINT\") belongs after a frame line"}},
        {"state line twice",
         good.substr(0, thirdFrame) + "s 0123456789abcdef 0123456789abcdef\n" + good.substr(thirdFrame),
         {"frame 2", "belongs after a frame line, once"}},
        {"bad state hash",
         replaceLine(good.find("\ns ") + 1, "s 12345 0123456789abcdef"),
         {"frame 2", "bad state line"}},
        {"paint hash missing",
         replaceLine(good.find("\ns ") + 1, "s 0123456789abcdef"),
         {"frame 2", "bad state line"}},
        {"wrong frame count",
         good.substr(0, good.rfind("end ")) + "end 7\n",
         {"the end line counts 7 frames, the file holds 3"}},
        {"asset list edited",
         replaceLine(good.find("asset "), "asset 0000000000000001 levels.json"),
         {"content hash does not match its asset list"}},
    };
    for (const Case& c : cases) {
        Replay out;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, "r.txt", out, error)) << c.what;
        for (const auto& part : c.message)
            EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFile, ARepeatedHeaderLineOrACarriageReturnIsRefused) {
    const std::string good = Write(Sample());
    // Each header line given twice, the second with another value, is refused at the second.
    for (const std::string key : {"game", "seed", "size", "autoplay", "levels", "level", "content"}) {
        // The line end in front ties the match to the start of a line, and the space behind tells
        // "level" from "levels".
        const size_t at = good.find("\n" + key + " ") + 1;
        const size_t end = good.find('\n', at) + 1;
        std::string line = good.substr(at, end - at);
        // The line is put in again unchanged, right after itself, so it is the repetition that is
        // refused and not a bad value. The copy starts at `end`, the offset the message must give.
        const std::string text = good.substr(0, end) + line + good.substr(end);
        Replay out;
        std::string error;
        EXPECT_FALSE(ParseReplay(text, "r.txt", out, error)) << key;
        EXPECT_NE(error.find("r.txt: line "), std::string::npos) << error;
        EXPECT_NE(error.find("(byte offset " + std::to_string(end) + "): a second \"" + key + "\" line"),
                  std::string::npos)
            << error;
    }
    // Line ends of another system are named with the "\r" shown, not hidden in a quoted line.
    const size_t frames = good.find("frames\n");
    // "frames" is six characters long, so the carriage return sits at frames + 6; the text goes on
    // from frames + 7, past the original line end.
    Replay out;
    std::string error;
    EXPECT_FALSE(
        ParseReplay(good.substr(0, frames) + "frames\r\n" + good.substr(frames + 7), "r.txt", out, error));
    EXPECT_NE(error.find("r.txt: line "), std::string::npos) << error;
    EXPECT_NE(error.find("at byte offset " + std::to_string(frames + 6) + ": the line ends with \"\\r\\n\""),
              std::string::npos)
        << error;
    // The message spells the carriage return as a backslash and an r. A raw one would send a
    // terminal's cursor back over the text.
    EXPECT_EQ(error.find('\r'), std::string::npos) << error;
}

TEST(ReplayFile, OtherContentIsRefusedNamingTheFilesThatDiffer) {
    Replay r = Sample();
    ContentHash now;
    // Against the sample, one hash differs, levels.json is gone, new.json is extra and the effect
    // file is the same, which gives one difference of each kind.
    now.files = {{"LevelViews/Arena01.json", 0x9999}, {"Templates/Fx/My Effect.json", 7}, {"new.json", 1}};
    now.total = CombineContentHash(now.files);
    std::string error;
    EXPECT_FALSE(CheckReplayContent(r, now, "r.txt", error));
    for (const char* part : {"r.txt: recorded with other content under assets/",
                             "LevelViews/Arena01.json changed", "levels.json removed", "new.json added"})
        EXPECT_NE(error.find(part), std::string::npos) << error;
    EXPECT_TRUE(CheckReplayContent(r, r.header.content, "r.txt", error));
}

TEST(ReplayFile, ACutOffFileReadsAsItsWholeFramesOnlyWhenAskedAndOnlyWhenCut) {
    const std::string good = Write(Sample());
    const size_t framesAt = good.find("frames\n") + 7;
    const size_t secondFrame = good.find("\nf ", framesAt) + 1;
    const size_t thirdFrame = good.find("\nf ", secondFrame) + 1;
    struct Case {
        const char* what;
        std::string text;
        bool reads;          // with partial
        size_t frames;       // then read
        // For a cut inside a frame this is the offset where the unfinished frame starts, not where
        // the text ends: the point up to which the frames were read. It is empty for a whole file.
        std::string cutOff;  // then said
    } cases[] = {
        {"cut inside a frame line", good.substr(0, secondFrame + 10), true, 1,
         "byte offset " + std::to_string(secondFrame) + " in frame 2"},
        {"cut after a whole frame", good.substr(0, thirdFrame), true, 2,
         "byte offset " + std::to_string(thirdFrame) + " after frame 2"},
        {"cut right after the header", good.substr(0, framesAt), true, 0,
         "byte offset " + std::to_string(framesAt) + " after frame 0"},
        {"a whole file", good, true, 3, ""},
        {"cut in the header", good.substr(0, framesAt - 20), false, 0, ""},
        // Damage is not a cut: a bad whole line is refused however the file is read.
        {"a bad frame before the cut",
         good.substr(0, secondFrame) + "f abc 0.5\n" + good.substr(thirdFrame, 5), false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay out;
        std::string error;
        // The last argument asks for a partial read. A header with no frames after it still reads,
        // as 0 frames, but a cut within the header does not.
        EXPECT_EQ(ParseReplay(c.text, "r.txt", out, error, true), c.reads) << error;
        if (!c.reads) continue;
        EXPECT_EQ(out.frames.size(), c.frames);
        EXPECT_EQ(out.cutOff, c.cutOff);
        const Replay whole = Sample();
        for (size_t i = 0; i < out.frames.size(); ++i) EXPECT_EQ(out.frames[i], whole.frames[i]);
        // Read whole, the same cut file is refused and the message names the flag.
        if (!c.cutOff.empty()) {
            EXPECT_FALSE(ParseReplay(c.text, "r.txt", out, error));
            EXPECT_NE(error.find("(--replay-partial plays the whole frames)"), std::string::npos) << error;
        }
    }
}

TEST(ReplayFile, EveryCountAndSizeHasItsLimit) {
    const std::string good = Write(Sample());
    const size_t framesAt = good.find("frames\n") + 7;
    auto withHeaderLine = [&](const std::string& key, const std::string& line) {
        size_t at = good.find("\n" + key + " ") + 1;
        return good.substr(0, at) + line + good.substr(good.find('\n', at));
    };
    // The end line counts the single frame, so only the frame line itself can be the reason for a
    // refusal.
    auto withFrame = [&](const std::string& line) { return good.substr(0, framesAt) + line + "\nend 1\n"; };
    std::string events65 = "f 0.1 0.5", events64 = "f 0.1 0.5";
    // Pause events are the shortest, two characters each, so 65 of them stay far below the line
    // length limit and only the event limit is met.
    for (int i = 0; i < 65; ++i) events65 += " p";
    for (int i = 0; i < 64; ++i) events64 += " p";
    struct Case {
        const char* what;
        std::string text;
        // Also decides whether the text should read at all. The byte counts come from the text: "f
        // 0.1 0.5" is 9 characters, and with 5000 spaces 5009; "game " and 5000 letters make 5005.
        std::string message;  // "" when it reads
    } cases[] = {
        {"the largest screen --size takes", withHeaderLine("size", "size 8192x8192"), ""},
        {"a screen larger than --size takes", withHeaderLine("size", "size 16384x16384"),
         "bad size '16384x16384' (WxH, each from 64 to 8192)"},
        {"a screen smaller than --size takes", withHeaderLine("size", "size 63x960"), "bad size '63x960'"},
        {"64 events in a frame", withFrame(events64), ""},
        {"65 events in a frame", withFrame(events65),
         "(frame 1, byte offset " + std::to_string(framesAt) + "): more than 64 events in one frame"},
        {"a window larger than a screen may be", withFrame("f 0.1 0.5 w 8193 600"),
         "event 'w' needs a window width and height from 1 to 8192"},
        {"a line longer than any the writer makes", withFrame("f 0.1 0.5" + std::string(5000, ' ')),
         "a line of 5009 bytes; a replay's lines are at most 4096"},
        {"a header line as long", withHeaderLine("game", "game " + std::string(5000, 'x')),
         "a line of 5005 bytes"},
        {"more assets than a replay may list", withHeaderLine("content", "content 0000000000000000 10001"),
         "bad asset count '10001' (0 to 10000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay out;
        std::string error;
        EXPECT_EQ(ParseReplay(c.text, "r.txt", out, error), c.message.empty()) << error;
        if (!c.message.empty()) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
        // Matters most for the lines of over 5000 bytes, which a message quoting them in full
        // would repeat.
        EXPECT_LT(error.size(), 400u) << "a message repeats at most a readable part of the file";
    }
}
