// The settings document over a real settings file: each kind of stored text or thing in the
// file's place, what loading it gives, what the next change does to the file and what is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "game/settings/SettingsDocument.h"
#include "support/FileText.h"

using engine::LogLevel;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

// A real folder under the system's temporary one, with the process id in its name so that test
// programs running side by side do not meet. Within one process each Folder has the same path, so
// only one may exist at a time: a second would empty the first.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("pa-settings-doc-" + std::to_string(::getpid()));
    fs::path file = dir / "paint-arena" / "settings.json";
    Folder() {
        // Clears what an earlier run with the same process id may have left when it ended before
        // its destructor; an absent folder is no error.
        fs::remove_all(dir);
        fs::create_directories(file.parent_path());
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the link cases
    // clean up like the others.
    ~Folder() { fs::remove_all(dir); }
    // Number 0 is the newest kept copy, ".bad"; 1 is the one before it, ".bad.1".
    std::string bad(int n = 0) const { return SettingsStore::KeptCopyName(file.string(), n); }
};

using support::Put;
using support::Slurp;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The file the game wrote before there was a settings document.
const std::string kSoundOnlyFile = "{\"muted\": true, \"volume\": 0.25}\n";
const std::string kMalformed = "{\"version\": 1,\n \"sound\": {\"muted\": tru}}";

}  // namespace

TEST(SettingsDocumentTest, EachStoredSituationLoadsAndTheNextChangeKeepsWhatWasThere) {
    enum class Then {
        Stored,   // the change is written as the current version
        Refused,  // the change is not stored, the file is left as it was
    };
    // One situation runs through the test in this order: plant fills the folder, the document
    // loads and is compared, the sound is changed and saved, and after looks at the folder. Both
    // functions take the Folder as an argument because it is made anew for each case, after the
    // table is built.
    struct Case {
        const char* name;
        std::function<void(const Folder&)> plant;
        bool loads;  // Load() answers true
        bool muted;  // what was read (the defaults unless it reads)
        float volume;
        const char* logSays;  // in the error lines of the load ("" for none)
        Then then;
        std::function<void(const Folder&)> after;  // after SetMuted-like change and Save
    };
    // For texts that could be read, and for things the save refuses to touch: neither leaves a
    // copy behind.
    auto noCopy = [](const Folder& f) { EXPECT_FALSE(fs::exists(f.bad())); };
    const std::vector<Case> cases = {
        {"missing", [](const Folder&) {}, true, false, 1.0f, "", Then::Stored, noCopy},
        {"the current version",
         [](const Folder& f) {
             Put(f.file, "{\"version\": 1, \"sound\": {\"muted\": true, \"volume\": 0.5}}");
         },
         true, true, 0.5f, "", Then::Stored, noCopy},
        {"a section left out reads its defaults", [](const Folder& f) { Put(f.file, "{\"version\": 1}"); },
         true, false, 1.0f, "", Then::Stored, noCopy},
        {"the sound-only file of earlier versions", [](const Folder& f) { Put(f.file, kSoundOnlyFile); },
         true, true, 0.25f, "", Then::Stored, noCopy},
        {"a volume out of range is brought into it",
         [](const Folder& f) { Put(f.file, "{\"version\": 1, \"sound\": {\"volume\": 2.5}}"); }, true, false,
         1.0f, "", Then::Stored, noCopy},
        {"malformed: reported with its line, kept byte for byte as .bad",
         [](const Folder& f) { Put(f.file, kMalformed); }, false, false, 1.0f, "line 2", Then::Stored,
         [](const Folder& f) { EXPECT_EQ(Slurp(f.bad()), kMalformed); }},
        {"a wrong value: reported with its place",
         [](const Folder& f) { Put(f.file, "{\"version\": 1, \"sound\": {\"volume\": \"loud\"}}"); }, false,
         false, 1.0f, "/sound/volume", Then::Stored,
         [](const Folder& f) {
             // The copy must hold the stored text itself, not a rewritten form of the parsed
             // values, so that the user can still mend it by hand.
             EXPECT_EQ(Slurp(f.bad()), "{\"version\": 1, \"sound\": {\"volume\": \"loud\"}}");
         }},
        {"an unknown section: reported, kept as .bad",
         [](const Folder& f) { Put(f.file, "{\"version\": 1, \"sounds\": {}}"); }, false, false, 1.0f,
         "/sounds", Then::Stored, [](const Folder& f) { EXPECT_TRUE(fs::exists(f.bad())); }},
        {"a version that is no whole number from 1",
         [](const Folder& f) { Put(f.file, "{\"version\": 0.5, \"sound\": {\"muted\": true}}"); }, false,
         false, 1.0f, "/version", Then::Stored, [](const Folder& f) { EXPECT_TRUE(fs::exists(f.bad())); }},
        {"an earlier .bad moves down to .bad.1",
         [](const Folder& f) {
             // Both files exist before the load. The save then has to move the older copy out of
             // the way before it sets the new one aside; in the other order the first bad text
             // would be lost.
             Put(f.file, kMalformed);
             Put(f.bad(), "the first bad text");
         },
         false, false, 1.0f, "line 2", Then::Stored,
         [](const Folder& f) {
             EXPECT_EQ(Slurp(f.bad()), kMalformed);
             EXPECT_EQ(Slurp(f.bad(1)), "the first bad text");
         }},
        {"written by a newer game: kept as it is",
         [](const Folder& f) {
             // The text is well formed and says muted, but it is not read: the values stay at
             // their defaults. Storing those over it would destroy what the newer game wrote, so
             // the change is refused and not even a copy is made.
             Put(f.file, "{\"version\": 7, \"sound\": {\"muted\": true}, \"progress\": {}}");
         },
         false, false, 1.0f, "newer version", Then::Refused, noCopy},
        {"a directory in its place",
         [](const Folder& f) {
             // The file inside lets the last check tell an untouched directory from one that was
             // emptied or replaced.
             fs::create_directory(f.file);
             Put(f.file / "keep", "x");
         },
         false, false, 1.0f, "is a directory", Then::Refused,
         [](const Folder& f) { EXPECT_EQ(Slurp(f.file / "keep"), "x"); }},
        {"a FIFO in its place", [](const Folder& f) { ASSERT_EQ(::mkfifo(f.file.c_str(), 0600), 0); }, false,
         false, 1.0f, "is a FIFO", Then::Refused, [](const Folder& f) { EXPECT_TRUE(fs::is_fifo(f.file)); }},
        {"a link to the user's own file: read and written through it",
         [](const Folder& f) {
             // The linked file holds the old sound-only form, so this case covers the upgrade as
             // well. Saving must go through the link: putting a new file in the link's place would
             // leave the user's own file at its old text, which is why both the link and the
             // version in its target are checked.
             Put(f.dir / "mine.json", kSoundOnlyFile);
             fs::create_symlink(f.dir / "mine.json", f.file);
         },
         true, true, 0.25f, "", Then::Stored,
         [](const Folder& f) {
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(f.file)));
             EXPECT_NE(Slurp(f.dir / "mine.json").find("\"version\": 1"), std::string::npos);
         }},
        {"a link to nothing: kept",
         [](const Folder& f) { fs::create_symlink(f.dir / "nowhere.json", f.file); }, false, false, 1.0f,
         "does not exist", Then::Refused,
         [](const Folder& f) { EXPECT_FALSE(fs::exists(f.dir / "nowhere.json")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop so that its destructor clears the folder before the next case
        // plants its own.
        Folder f;
        c.plant(f);
        // What lies in the file's place before the change, to compare when the change is refused.
        const bool plainFile = fs::is_regular_file(fs::symlink_status(f.file));
        const std::string before = plainFile ? Slurp(f.file) : "";
        // A context for each case starts with an empty log, so the count of exactly one error
        // below belongs to this load alone.
        engine::EngineContext ctx(1);
        ctx.MakeCurrent();
        ctx.log.SetMuted(true);

        SettingsDocument doc{SettingsStore(f.file.string())};
        EXPECT_EQ(doc.Load(), c.loads);
        EXPECT_EQ(doc.values().sound.muted, c.muted);
        EXPECT_FLOAT_EQ(doc.values().sound.volume, c.volume);
        const auto errors = ctx.log.Texts(LogLevel::Error);
        // An empty string ends at its first character, so such a case expects no error lines at
        // all.
        if (*c.logSays) {
            ASSERT_EQ(errors.size(), 1u) << Joined(errors);
            EXPECT_NE(errors[0].find(c.logSays), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(f.file.string()), std::string::npos) << "names the file: " << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << Joined(errors);
        }
        // Loading changes nothing on disk.
        if (plainFile) {
            // Even a malformed file stays where it is after loading; it is set aside only by the
            // save that replaces it.
            EXPECT_EQ(Slurp(f.file), before);
        }

        // Flipping the value that was read makes the change a real one in each case, and 0.75 is
        // none of the volumes the cases load. The second document below can therefore get these
        // values only from what was saved.
        doc.values().sound.muted = !c.muted;
        doc.values().sound.volume = 0.75f;
        const bool saved = doc.Save();
        if (c.then == Then::Stored) {
            EXPECT_TRUE(saved) << doc.notStored();
            EXPECT_EQ(doc.notStored(), "");
            // A second document reads the disk, not the values still held by the first. It must
            // also load without complaint where the first one failed, since the bad text has been
            // replaced.
            SettingsDocument again{SettingsStore(f.file.string())};
            EXPECT_TRUE(again.Load());
            EXPECT_EQ(again.values().sound.muted, !c.muted);
            EXPECT_FLOAT_EQ(again.values().sound.volume, 0.75f);
            std::string text = Slurp(f.file);
            SettingsDocument::Sections read;
            // Whatever was read, the written text is of the current version, also where the stored
            // file was the sound-only one.
            EXPECT_EQ(SettingsDocument::ReadText(text, "settings.json", read),
                      SettingsDocument::TextKind::Current)
                << text;
        } else {
            EXPECT_FALSE(saved);
            EXPECT_NE(doc.notStored().find(f.file.string()), std::string::npos) << doc.notStored();
            // The refusal gives the same reason as the load did, such as "is a directory", so the
            // player can be told why the change will not last.
            EXPECT_NE(doc.notStored().find(c.logSays), std::string::npos) << doc.notStored();
            if (plainFile) {
                EXPECT_EQ(Slurp(f.file), before);
            }
        }
        // Runs last, while the folder still exists and after the save has set aside or left alone
        // what was planted.
        c.after(f);
    }
}

// Which texts read as which version, and the written form reads back as what was written.
TEST(SettingsDocumentTest, TextsReadAsTheirVersionAndTheWrittenFormReadsBack) {
    engine::EngineContext ctx(1);
    ctx.MakeCurrent();
    ctx.log.SetMuted(true);
    using Kind = SettingsDocument::TextKind;
    // A text without a version counts as Older, the empty object included, but only with the keys
    // of the old form: "muted" next to a "sound" section is Bad. The version itself must be a
    // whole number from 1. 18446744073709551615 is beyond a signed 64-bit integer and still has to
    // read as Newer; taken as signed it would turn into -1, which is Bad.
    const std::vector<std::pair<std::string, Kind>> texts = {
        {"{\"muted\": false, \"volume\": 1}\n", Kind::Older},
        {"{}", Kind::Older},
        {"{\"version\": 1}", Kind::Current},
        {"{\"version\": 2}", Kind::Newer},
        {"{\"version\": 18446744073709551615}", Kind::Newer},
        {"{\"version\": 0}", Kind::Bad},
        {"{\"version\": -1}", Kind::Bad},
        {"{\"version\": \"1\"}", Kind::Bad},
        {"{\"version\": 1, \"sound\": {\"muted\": 1}}", Kind::Bad},
        {"[]", Kind::Bad},
        {"", Kind::Bad},
        {"{\"muted\": true, \"sound\": {}}", Kind::Bad},  // the old form with a section
        {"{\"version\": 1, \"access\": {\"colorBlind\": \"red-green\", \"reducedMotion\": \"on\"}}",
         Kind::Current},
        {"{\"version\": 1, \"access\": {\"colorBlind\": \"purple\"}}", Kind::Bad},
        {"{\"version\": 1, \"access\": {\"reducedMotion\": true}}", Kind::Bad},
        {"{\"version\": 1, \"sound\": {\"music\": \"no\"}}", Kind::Bad},
    };
    for (const auto& [text, kind] : texts) {
        SettingsDocument::Sections read;
        EXPECT_EQ(SettingsDocument::ReadText(text, "settings.json", read), kind) << text;
    }
    SettingsDocument::Sections values;
    values.sound.muted = true;
    values.sound.volume = 0.4f;
    const std::string text = SettingsDocument::Text(values);
    // 0.4f widened to double is about 0.4000000059604645, so printing it directly would put those
    // digits in the user's file. The comma and line break belong to the search: they show that the
    // number ends right after 0.4.
    EXPECT_NE(text.find("\"volume\": 0.4,\n"), std::string::npos) << text;  // not the float's digits
    SettingsDocument::Sections read;
    ASSERT_EQ(SettingsDocument::ReadText(text, "settings.json", read), Kind::Current) << text;
    EXPECT_TRUE(read.sound.muted);
    EXPECT_FLOAT_EQ(read.sound.volume, 0.4f);

    // A file of before the switches and the access section reads them at their defaults; each
    // written value reads back.
    SettingsDocument::Sections old;
    ASSERT_EQ(SettingsDocument::ReadText("{\"version\": 1, \"sound\": {\"muted\": true, \"volume\": 0.5}}",
                                         "settings.json", old),
              Kind::Current);
    // All three switches default to on, so a file from before they existed keeps its sound as it
    // was.
    EXPECT_TRUE(old.sound.effects && old.sound.music && old.sound.vibration);
    EXPECT_EQ(old.access.colorBlind, Theme::ColorBlindMode::Off);
    EXPECT_EQ(old.access.reducedMotion, SettingsDocument::Motion::System);
    // The two loops give four passes, and effects and music are tied to them so that each pair of
    // on and off occurs once: red-green with full motion has both on, blue-yellow with reduced
    // motion both off. A mix-up of the two keys would fail in the passes where they differ.
    for (auto mode : {Theme::ColorBlindMode::RedGreen, Theme::ColorBlindMode::BlueYellow})
        for (auto motion : {SettingsDocument::Motion::Full, SettingsDocument::Motion::Reduced}) {
            SettingsDocument::Sections v;
            v.sound.effects = mode == Theme::ColorBlindMode::RedGreen;
            v.sound.music = motion == SettingsDocument::Motion::Full;
            // Off in each pass because on is the default: a switch that was not written would read
            // back as on.
            v.sound.vibration = false;
            v.access.colorBlind = mode;
            v.access.reducedMotion = motion;
            SettingsDocument::Sections back;
            ASSERT_EQ(SettingsDocument::ReadText(SettingsDocument::Text(v), "settings.json", back),
                      Kind::Current);
            EXPECT_EQ(back.sound.effects, v.sound.effects);
            EXPECT_EQ(back.sound.music, v.sound.music);
            EXPECT_FALSE(back.sound.vibration);
            EXPECT_EQ(back.access.colorBlind, mode);
            EXPECT_EQ(back.access.reducedMotion, motion);
        }

    // This text was written from values whose language was never set, so the default passes
    // through writing and reading unchanged.
    EXPECT_EQ(read.language.code, "auto");

    // The language section: written and read back; a text without it (an older game's, or
    // version 0) reads "auto", and a wrong type is a fault with its place.
    values.language.code = "ja";
    SettingsDocument::Sections withLanguage;
    ASSERT_EQ(SettingsDocument::ReadText(SettingsDocument::Text(values), "settings.json", withLanguage),
              Kind::Current);
    EXPECT_EQ(withLanguage.language.code, "ja");
    SettingsDocument::Sections older;
    // Set to something other than the default first, so that "auto" below shows that reading
    // replaces the section even when the text does not mention it.
    older.language.code = "es";
    EXPECT_EQ(SettingsDocument::ReadText("{\"muted\": true}", "settings.json", older), Kind::Older);
    EXPECT_EQ(older.language.code, "auto");
    EXPECT_EQ(
        SettingsDocument::ReadText("{\"version\": 1, \"language\": {\"code\": 5}}", "settings.json", older),
        Kind::Bad);
}

// The text size reads as one of the sizes offered (the nearest; a file without it reads 100 %),
// and a size that is no number is a text that cannot be understood.
TEST(SettingsDocumentTest, TextSizeReadsAsTheNearestSizeOffered) {
    engine::EngineContext ctx(1);
    ctx.MakeCurrent();
    ctx.log.SetMuted(true);
    // The sizes that come out are 100, 125 and 150. 130 is 5 away from 125 and 20 from 150, so it
    // reads 125; 140 is 15 away from 125 and 10 from 150, so it reads 150. Numbers beyond either
    // end take the nearest end and are not faults.
    const struct {
        const char* access;
        int size;
    } cases[] = {{"{}", 100},
                 {"{\"textSize\": 125}", 125},
                 {"{\"textSize\": 130}", 125},
                 {"{\"textSize\": 140}", 150},
                 {"{\"textSize\": 1000}", 150},
                 {"{\"textSize\": -5}", 100}};
    for (const auto& c : cases) {
        SettingsDocument::Sections read;
        const std::string text = std::string("{\"version\": 1, \"access\": ") + c.access + "}";
        ASSERT_EQ(SettingsDocument::ReadText(text, "settings.json", read),
                  SettingsDocument::TextKind::Current)
            << text;
        EXPECT_EQ(read.access.textSize, c.size) << text;
        SettingsDocument::Sections back;
        // Sizes that were moved to an offered one are written in that form: 130 is stored as 125
        // and stays 125 when read again.
        SettingsDocument::ReadText(SettingsDocument::Text(read), "settings.json", back);
        EXPECT_EQ(back.access.textSize, c.size) << "written and read back: " << text;
    }
    SettingsDocument::Sections bad;
    EXPECT_EQ(SettingsDocument::ReadText("{\"version\": 1, \"access\": {\"textSize\": \"big\"}}",
                                         "settings.json", bad),
              SettingsDocument::TextKind::Bad);
    // The refused text leaves the size at its default, not at zero or some half-read number.
    EXPECT_EQ(bad.access.textSize, 100);
}
