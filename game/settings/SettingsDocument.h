#pragma once
// Everything the player sets or the game keeps between runs, in one versioned document that this
// class alone reads and writes (the desktop's settings file, the browser's local storage):
//   {
//     "version": 1,
//     "sound": {"muted": false, "volume": 1, "effects": true, "music": true, "vibration": true},
//     "access": {"colorBlind": "off", "reducedMotion": "system", "textSize": 100},
//     "language": {"code": "auto"},
//     "progress": {"nextLevel": 0, "levelsPlayed": 0, "wins": 0, "levels": []}
//   }
// Each concern is a section: a record in `Sections` with its fields described once. A later
// concern (progress, language, accessibility) is one more record there, one line in
// Sections::DescribeFields and its lines in Text(); a file without the section reads the
// record's defaults, so older files keep reading and no new file is needed. A change that
// cannot be read that way raises kVersion, with a step in the reader that turns the older form
// into the new one.
//
// The progress (see Progress.h) is what the player has earned rather than set, and the one section
// written as he plays: a damaged progress section costs only itself. It is reported once, the
// other sections are read as usual, and the progress starts afresh; the next Save keeps the
// whole stored text aside first (settings.json.bad), as for any text that cannot be understood.
// Runs that do not keep progress (headless, seeded, replayed, balancing) leave the section as it
// was read: it is written back unchanged with any other change.
//
// Version 0 is the file as it was before there was a document: the sound values alone,
// {"muted": false, "volume": 1}; it reads as the sound section and is written back as the
// current version at the next change.
//
// Nothing stored is lost:
// - a text that cannot be understood is reported with its place and left untouched until the
//   next Save, which first keeps it byte for byte beside the file (settings.json.bad);
// - something in the file's place that cannot be read at all (a folder, a FIFO, a file this
//   user may not read, one too large, a link to nothing), and a text written by a newer game,
//   are reported and never replaced: changes then last for this run only.
// Every problem is logged as an error naming the file; a change that could not be stored is
// also kept in notStored() for the end of the run.
#include <string>

#include "engine/platform/SettingsStore.h"
#include "engine/scene/Fields.h"
#include "game/rules/Theme.h"
#include "game/settings/Progress.h"

class SettingsDocument {
  public:
    static constexpr int kVersion = 1;
    // The text sizes offered, in per cent; a stored size between them reads as the nearest.
    static constexpr int kTextSizes[] = {100, 125, 150};

    struct Sound {
        bool muted = false;
        float volume = 1.0f;    // 0 to 1
        bool effects = true;    // the sound effects, on their own
        bool music = true;      // the music, on its own
        bool vibration = true;  // the phone's vibrations
        static void DescribeFields(engine::FieldList<Sound>& f);
    };
    // "system": as the platform prefers (a browser's prefers-reduced-motion; off elsewhere).
    enum class Motion : int { System = 0, Full = 1, Reduced = 2 };
    struct Access {
        Theme::ColorBlindMode colorBlind = Theme::ColorBlindMode::Off;
        Motion reducedMotion = Motion::System;
        int textSize = 100;  // per cent of the UI text's size: one of kTextSizes
        static void DescribeFields(engine::FieldList<Access>& f);
    };
    // The language the game shows: "auto" (the system's) or a code ("en", "ja", "es"). A code
    // this game has no table for reads as it is and counts as "auto".
    struct Language {
        std::string code = "auto";
        static void DescribeFields(engine::FieldList<Language>& f);
    };
    struct Sections {
        int version = kVersion;
        Sound sound;
        Access access;
        Language language;
        Progress progress;  // read and written apart from the other sections (see Progress.h)
        static void DescribeFields(engine::FieldList<Sections>& f);
    };

    explicit SettingsDocument(engine::SettingsStore store = engine::SettingsStore::Default());

    // Reads the store; a missing or unusable one keeps the defaults. False when something was
    // stored but could not be used (the reason is logged).
    bool Load();
    bool loaded() const { return _loaded; }
    // The last Load found a progress section it could not understand (reported; the progress
    // then reads as a fresh one).
    bool progressWasDamaged() const { return _progressDamaged; }

    const Sections& values() const { return _values; }
    // For a change, followed by Save().
    Sections& values() { return _values; }
    // Stores every section at once. False, with the reason logged and kept in notStored(), when
    // it could not be stored.
    bool Save();

    // Why a change of this run could not be stored ("" when every change was stored).
    const std::string& notStored() const { return _notStored; }
    const engine::SettingsStore& store() const { return _store; }

    // How a stored text reads.
    enum class TextKind {
        Current,  // the current version
        Older,    // an older version, turned into the current one
        Newer,    // written by a newer game: not read, never replaced
        Bad,      // cannot be understood (the reason with its place is logged)
    };
    // Reads a stored text into `out` (left at the defaults unless it reads); `fileName` is named
    // in messages. Stateless: the fuzz target and tests use it directly.
    // A text whose other sections read but whose progress section does not reads as Current or
    // Older with a fresh progress, and `progressProblem` (when given) says what is wrong with it.
    static TextKind ReadText(const std::string& text, const std::string& fileName, Sections& out,
                             std::string* problem = nullptr, std::string* progressProblem = nullptr);
    // The stored form of `values` (the current version).
    static std::string Text(const Sections& values);

  private:
    void NotStored(const std::string& why);

    engine::SettingsStore _store;
    Sections _values;
    bool _loaded = false;
    bool _progressDamaged = false;
    // The stored text could not be understood: these bytes are kept aside before it is replaced.
    bool _storedTextIsBad = false;
    std::string _badText;
    // Something is stored that must not be replaced; why.
    std::string _keepAsItIs;
    std::string _notStored;
};

ENGINE_ENUM_NAMES(SettingsDocument::Motion, {"system", 0}, {"off", 1}, {"on", 2})
