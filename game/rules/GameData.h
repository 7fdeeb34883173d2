#pragma once
// The game's authored tables of one engine context: the theme, the operation table and the
// string table, read from the context's asset folder the first time any of them is asked for
// (each file's faults go to that context's log once). Kept as a system attached to the context,
// so that every context, a test's included, reads its own files.
//
// Code that runs with no context at all (the balancing report's writer, plain model objects
// in a test) gets one process-wide copy read from the default asset folder: the tables are
// read-only there, and the alternative, a context made only to read three files, is heavier.
#include "engine/core/EngineContext.h"
#include "game/rules/OperationTable.h"
#include "game/rules/StringTable.h"
#include "game/rules/Theme.h"

class GameData : public engine::EngineSystem {
  public:
    // The tables of the current context, or the process-wide copy when none is current.
    static GameData& Current();
    static GameData& Of(engine::EngineContext& ctx);

    const Theme& theme() const { return _theme; }
    const OperationTable& operations() const { return _operations; }
    const StringTable& strings() const { return _strings; }

    // Replace one table (tools and tests reading other files); a new theme re-tints the
    // operations. Colours already resolved by a ColorModel stay as they were.
    void SetTheme(Theme theme);
    void SetOperations(OperationTable operations);
    void SetStrings(StringTable strings);
    // The colour-blind setting: the palette and patterns the views show (see Theme).
    void SetColorBlindMode(Theme::ColorBlindMode mode) { _theme.SetColorBlindMode(mode); }
    // Counts SetStrings calls: a text that shows the table reads it again when this moves.
    int stringsGeneration() const { return _stringsGeneration; }

  private:
    explicit GameData(engine::Resources& res);

    Theme _theme;
    OperationTable _operations;
    StringTable _strings;
    int _stringsGeneration = 0;
};

// The text of `key` in the current context's string table.
inline std::string GameText(const std::string& key) {
    return GameData::Current().strings().Get(key);
}
