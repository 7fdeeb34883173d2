// The player's progress: how a stored section reads (and which ones are damaged), what a
// completed level adds, and the progress inside the settings document on a real file: older
// files read as no progress, a damaged section costs only itself, is reported once and is
// replaced by a fresh one with the stored text kept aside, and a run that keeps no progress
// never writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "game/rules/ResultGrade.h"
#include "game/settings/ProgressKeeper.h"
#include "game/settings/SettingsDocument.h"
#include "support/FileText.h"
#include "support/TempFolder.h"

using engine::LogLevel;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

using support::Put;
using support::Slurp;

// SettingsDocument is not handed a context, yet its errors are read from this log, so the context
// has to be made current before a document loads. Muting does not stop the collecting: Texts still
// returns the lines, and the tests count them.
struct Context {
    engine::EngineContext ctx{1};
    Context() {
        ctx.MakeCurrent();
        ctx.log.SetMuted(true);
    }
    std::vector<std::string> errors() const { return ctx.log.Texts(LogLevel::Error); }
};

}  // namespace

TEST(ProgressTest, StoredSectionsReadOrAreDamagedWithTheirPlace) {
    Context c;
    struct Case {
        const char* section;
        const char* problem;  // "" when it reads
    };
    // The problem is only a part of the expected message, mostly the path of the faulty value.
    // Some cases are right in type and wrong in sense: 2 wins in 1 level played, or record 1
    // listed twice, where the second entry is the one blamed. 18446744073709551615 is the largest
    // unsigned 64-bit number; it parses as JSON but is refused as a count.
    const std::vector<Case> cases = {
        {R"({})", ""},
        {R"({"nextLevel": 2, "levelsPlayed": 7, "wins": 3,
             "levels": [{"record": 0, "stars": 3, "bestShare": 55}, {"record": 4, "stars": 1, "bestShare": 0}]})",
         ""},
        {R"({"nextLevel": -1})", "/progress/nextLevel"},
        {R"({"nextLevel": 1.5})", "/progress/nextLevel"},
        {R"({"levelsPlayed": "7"})", "/progress/levelsPlayed"},
        {R"({"levelsPlayed": 18446744073709551615})", "/progress/levelsPlayed"},
        {R"({"levelsPlayed": 1, "wins": 2})", "/progress/wins"},
        {R"({"levels": {"0": {}}})", "/progress/levels"},
        {R"({"levels": [{"stars": 2}]})", "/progress/levels/0"},
        {R"({"levels": [{"record": 0, "stars": 4}]})", "/progress/levels/0/stars"},
        {R"({"levels": [{"record": 0, "bestShare": 101}]})", "/progress/levels/0/bestShare"},
        {R"({"levels": [{"record": 1}, {"record": 1}]})", "/progress/levels/1/record"},
        {R"({"levels": [{"record": 0, "best": 3}]})", "/progress/levels/0: unknown key 'best'"},
        {R"({"next": 1})", "/progress: unknown key 'next'"},
        {R"([1, 2])", "/progress: must be an object"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.section);
        Progress before;
        // A value other than the default, so that a failed read which reset the progress would
        // show up as a difference from before, just as a half-finished one would.
        before.levelsPlayed = 9;
        Progress read = before;
        std::string problem;
        const bool ok = Progress::Read(nlohmann::json::parse(k.section), read, problem);
        if (!*k.problem) {
            EXPECT_TRUE(ok) << problem;
            // What was read is written back the same.
            Progress again;
            std::string none;
            // Going through dump and parse checks the text form as it would be stored, not just
            // the JSON object in memory. The target starts from the defaults, so a changed value
            // that ToJson left out would be lost here and make the comparison fail.
            ASSERT_TRUE(Progress::Read(nlohmann::json::parse(read.ToJson().dump()), again, none)) << none;
            EXPECT_EQ(again, read);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(problem.find(k.problem), std::string::npos) << problem;
            EXPECT_EQ(read, before) << "a damaged section changes nothing";
        }
    }
}

TEST(ProgressTest, ACompletedLevelKeepsTheBestOfEachRecordAndCountsPlaysAndWins) {
    Progress p;
    // The arguments are the record, its stars, its share, whether it was won, and the record to
    // play next. The three calls count as three plays though they touch two records, and the next
    // level is the one given last, 1.
    p.Completed(0, 2, 40, false, 1);
    p.Completed(1, 3, 30, true, 2);
    p.Completed(0, 1, 55, false, 1);  // a better share, fewer stars: each best is kept on its own
    EXPECT_EQ(p.levelsPlayed, 3);
    // The number is that of the level about to be played, one more than the 3 played.
    EXPECT_EQ(p.levelNumber(), 4);
    EXPECT_EQ(p.wins, 1);
    EXPECT_EQ(p.nextLevel, 1);
    ASSERT_NE(p.Best(0), nullptr);
    EXPECT_EQ(p.Best(0)->stars, 2);
    EXPECT_EQ(p.Best(0)->bestShare, 55);
    EXPECT_EQ(p.Best(1)->stars, 3);
    // A record that was never completed has no entry and gives null, not an entry of zeros. The
    // second completion of record 0 updates its entry, hence two entries after three calls.
    EXPECT_EQ(p.Best(2), nullptr);
    EXPECT_EQ(p.levels.size(), 2u);
}

TEST(ProgressTest, AFileWithoutProgressReadsAsNoneAndThePlayedLevelsAreStoredWithTheSettings) {
    Context c;
    support::TempFolder dir("progress-doc");
    const fs::path file = dir.path() / "settings.json";
    Put(file, R"({"version": 1, "sound": {"muted": true}})");
    {
        // The inner block ends this document and its keeper before the file is loaded again, so
        // the checks after it see only what reached the disk.
        SettingsDocument doc{SettingsStore(file.string())};
        ASSERT_TRUE(doc.Load());
        EXPECT_EQ(doc.values().progress, Progress{});
        ProgressKeeper keeper(&doc);
        EXPECT_EQ(keeper.StartRecord(3), 0);
        EXPECT_EQ(Slurp(file), R"({"version": 1, "sound": {"muted": true}})") << "nothing written yet";
        // The keeper asks this function which record is being played. Record 2 is the last of the
        // 3 passed to StartRecord, so completing it wraps the next level round to 0.
        keeper.SetCurrentRecord([] { return 2; });
        keeper.BeginLevel();
        EXPECT_EQ(keeper.levelNumber(), 1);
        // The arguments are place, share and number of players: first of three with 47 %, which is
        // a win. The completion is stored by this call; no Save is made here.
        keeper.LevelCompleted(1, 47, 3);
        EXPECT_EQ(keeper.levelNumber(), 1) << "the number holds until the next level is set up";
    }
    SettingsDocument again{SettingsStore(file.string())};
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.values().sound.muted);
    const Progress& p = again.values().progress;
    EXPECT_EQ(p.nextLevel, 0) << "after the last record comes the first";
    EXPECT_EQ(p.levelsPlayed, 1);
    EXPECT_EQ(p.wins, 1);
    ASSERT_NE(p.Best(2), nullptr);
    // The expected stars come from ResultGrade, so the keeper is held to the same grading as the
    // result screen.
    EXPECT_EQ(p.Best(2)->stars, ResultGrade::Of(1, 47, 3).stars);
    EXPECT_EQ(p.Best(2)->bestShare, 47);
    ProgressKeeper next(&again);
    EXPECT_EQ(next.StartRecord(3), 0);
    next.SetCurrentRecord([] { return 0; });
    next.BeginLevel();
    // The stored count of 1 level played carries over into the new keeper, which therefore numbers
    // this level 2.
    EXPECT_EQ(next.levelNumber(), 2);
    EXPECT_TRUE(c.errors().empty());
}

// Retry on the result list: the level is played again under the same number and stays the
// next one; its best stars and share stay, and it counts as played and won by its last try.
TEST(ProgressTest, ARetriedLevelKeepsItsNumberAndWhatItEarned) {
    Context c;
    support::TempFolder dir("progress-retry");
    const fs::path file = dir.path() / "settings.json";
    SettingsDocument doc{SettingsStore(file.string())};
    // No file exists yet, so the document starts from the defaults; the first completed level
    // creates it.
    doc.Load();
    ProgressKeeper keeper(&doc);
    keeper.StartRecord(3);
    keeper.SetCurrentRecord([] { return 1; });
    keeper.BeginLevel();
    keeper.LevelCompleted(1, 40, 4);
    // After this call the next completion takes the place of the last one in the counts instead of
    // adding to them. The first try was a win with three stars and 40 %, the second is third of
    // four with 10 %: the result is 1 level played and 0 wins, while the best stars and share stay
    // those of the first try.
    keeper.Retried();
    keeper.BeginLevel();
    EXPECT_EQ(keeper.levelNumber(), 1);
    keeper.LevelCompleted(3, 10, 4);

    SettingsDocument again{SettingsStore(file.string())};
    ASSERT_TRUE(again.Load());
    const Progress& p = again.values().progress;
    EXPECT_EQ(p.levelsPlayed, 1);
    EXPECT_EQ(p.wins, 0) << "the last try was lost";
    // The level played is record 1, so 2 follows, and the retry has not moved it any further.
    EXPECT_EQ(p.nextLevel, 2);
    ASSERT_NE(p.Best(1), nullptr);
    EXPECT_EQ(p.Best(1)->stars, 3);
    EXPECT_EQ(p.Best(1)->bestShare, 40);
    ProgressKeeper back(&again);
    EXPECT_EQ(back.StartRecord(3), 2);
    back.SetCurrentRecord([] { return 2; });
    back.BeginLevel();
    EXPECT_EQ(back.levelNumber(), 2);
    back.LevelCompleted(1, 50, 2);
    // This time no BeginLevel comes between the retry and the next completion, so the counts have
    // to come out right from Retried alone. The level adds one play to the 1 stored and one win to
    // the 0 stored.
    back.Retried();
    back.LevelCompleted(1, 55, 2);
    EXPECT_EQ(back.progress().wins, 1) << "a won level retried and won again counts once";
    EXPECT_EQ(back.progress().levelsPlayed, 2);
    EXPECT_TRUE(c.errors().empty());
}

TEST(ProgressTest, ADamagedProgressIsReportedOnceAndReplacedWithTheTextKeptAside) {
    Context c;
    support::TempFolder dir("progress-damaged");
    const fs::path file = dir.path() / "settings.json";
    const std::string damaged =
        R"({"version": 1, "sound": {"muted": true, "volume": 0.5}, "progress": {"nextLevel": "two"}})";
    Put(file, damaged);

    SettingsDocument doc{SettingsStore(file.string())};
    EXPECT_FALSE(doc.Load());
    EXPECT_TRUE(doc.progressWasDamaged());
    // The errors are copied before the keeper exists, so the single report is known to come from
    // the load. The count is taken again at the end, to show that replacing the section adds no
    // second one.
    const auto errors = c.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("/progress/nextLevel"), std::string::npos) << errors[0];
    // The other sections are the player's and read as stored.
    EXPECT_TRUE(doc.values().sound.muted);
    EXPECT_FLOAT_EQ(doc.values().sound.volume, 0.5f);
    EXPECT_EQ(doc.values().progress, Progress{});

    // A run that keeps progress replaces it at once; the stored text is kept byte for byte.
    ProgressKeeper keeper(&doc);
    // No Save is called here: making the keeper over a document with damaged progress writes the
    // file, and an empty notStored says that the write went through.
    EXPECT_EQ(doc.notStored(), "");
    EXPECT_EQ(Slurp(SettingsStore::KeptCopyName(file.string(), 0)), damaged);
    SettingsDocument again{SettingsStore(file.string())};
    EXPECT_TRUE(again.Load());
    EXPECT_FALSE(again.progressWasDamaged());
    EXPECT_TRUE(again.values().sound.muted);
    EXPECT_EQ(again.values().progress, Progress{});
    EXPECT_EQ(c.errors().size(), 1u) << "reported once";
}

TEST(ProgressTest, AKeeperWithoutTheDocumentCountsTheRunsOwnLevelsAndWritesNothing) {
    Context c;
    support::TempFolder dir("progress-none");
    const fs::path file = dir.path() / "settings.json";
    const std::string stored =
        R"({"version": 1, "progress": {"nextLevel": 2, "levelsPlayed": 5, "wins": 1, "levels": []}})";
    Put(file, stored);
    SettingsDocument doc{SettingsStore(file.string())};
    ASSERT_TRUE(doc.Load());
    ASSERT_EQ(doc.values().progress.nextLevel, 2);

    // Without a document the keeper starts from zero, whatever the file holds: the stored next
    // level 2 and the 5 levels played do not show in its start record or its numbers.
    ProgressKeeper keeper(nullptr);
    EXPECT_FALSE(keeper.keeps());
    EXPECT_EQ(keeper.StartRecord(3), 0);
    // No current record function has been set in this run, so beginning and completing levels must
    // work without one.
    keeper.BeginLevel();
    EXPECT_EQ(keeper.levelNumber(), 1);
    keeper.LevelCompleted(1, 60, 2);
    keeper.BeginLevel();
    EXPECT_EQ(keeper.levelNumber(), 2);
    // The number goes back to 1 at once, with no BeginLevel needed.
    keeper.Reset();
    EXPECT_EQ(keeper.levelNumber(), 1);
    EXPECT_EQ(Slurp(file), stored);
    // A change of the settings in such a run writes the stored progress back as it was.
    doc.values().sound.muted = true;
    // Save writes the whole document, progress included, so the section has to be loaded even by a
    // run that does not keep it; otherwise a change of the sound would wipe the stored levels.
    ASSERT_TRUE(doc.Save());
    SettingsDocument again{SettingsStore(file.string())};
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.values().progress, doc.values().progress);
    EXPECT_EQ(again.values().progress.levelsPlayed, 5);
}
