/*
 * Loads the three tables together and hands out one set per context, attached on first use, or one
 * process-wide set. The constructor relies on the theme being declared before the operations,
 * which take their tints from it.
 */
#include "game/rules/GameData.h"

#include "engine/scene/Resources.h"

GameData::GameData(engine::Resources& res)
    : _theme(Theme::Load(res)),
      _operations(OperationTable::Load(res, _theme)),
      _strings(StringTable::Load(res)) {}

GameData& GameData::Current() {
    if (engine::EngineContext::HasCurrent()) return Of(engine::Ctx());
    static GameData* const processWide = [] {
        engine::Resources res;
        // The Resources object dies when this lambda returns, so no table may keep a reference to
        // it.
        return new GameData(res);
    }();
    return *processWide;
}

GameData& GameData::Of(engine::EngineContext& ctx) {
    if (GameData* d = ctx.FindAttached<GameData>()) return *d;
    return ctx.Attach(std::unique_ptr<GameData>(new GameData(ctx.resources())));
}

void GameData::SetTheme(Theme theme) {
    _theme = std::move(theme);
    _operations.ApplyTints(_theme);
}

void GameData::SetOperations(OperationTable operations) {
    _operations = std::move(operations);
}

void GameData::SetStrings(StringTable strings) {
    _strings = std::move(strings);
    ++_stringsGeneration;
}
