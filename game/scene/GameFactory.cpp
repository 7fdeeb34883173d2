#include "game/scene/GameFactory.h"

#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/rules/GameData.h"
#include "game/rules/Language.h"
#include "game/rules/LevelList.h"
#include "game/rules/LevelModel.h"
#include "game/scene/AutoPlayer.h"
#include "game/scene/GameScene.h"

using engine::Ctx;

namespace {

GameStart Fail(std::string error, int exitCode) {
    Ctx().log.Error(error);
    return GameStart{nullptr, std::move(error), exitCode};
}

// The game plays record `record` of its level list (1 = the first) and only that one.
bool ChooseLevel(GameScene& game, int record, std::string& error) {
    std::vector<size_t> indexes;
    auto levels = LevelList::Load(Ctx().resources(), "levels", &indexes);
    for (size_t i = 0; i < levels.size(); ++i)
        if (indexes[i] + 1 == static_cast<size_t>(record)) {
            game.OverrideLevelModels({levels[i]});
            return true;
        }
    error = "--level " + std::to_string(record) + ": the level list has no playable record " +
            std::to_string(record);
    return false;
}

}  // namespace

void PrepareGame() {
    RegisterGameComponents();
}

GameStart StartGame(const GameOptions& options) {
    auto& ctx = Ctx();
    if (!options.difficulty.empty())
        return Fail("difficulty '" + options.difficulty + "': the game has only the normal one", 2);
    // The scene is built with its hooks held back so that the options are set before the scene
    // entry wakes and builds the first level.
    engine::DataError error;
    ctx.scene().SetHooksSuspended(true);
    engine::SceneObject* root = engine::DataLoader::LoadIntoScene("scene", nullptr, &error);
    ctx.scene().SetHooksSuspended(false);
    // The loader has logged the fault with its file and place.
    if (!root) return Fail("The scene could not be loaded; nothing to play", 1);
    GameScene* game = root->GetComponentInChildren<GameScene>(true);
    if (!game) return Fail("The scene has no GameScene", 1);
    std::string why;
    if (options.level > 0 && !ChooseLevel(*game, options.level, why)) return Fail(why, 2);
    game->SetUserAutoplay(options.autoplay);
    game->SetMutedForRun(options.mute);
    game->SetColorBlindForRun(options.colourBlind);
    game->SetReducedMotionForRun(options.reducedMotion);
    game->SetLanguageForRun(options.language);
    game->SetSystemLocale(options.systemLocale);
    // Progress is the whole list's: a run of one chosen record neither starts from it nor adds to it.
    game->SetKeepProgress(options.keepProgress && options.level == 0);
    game->SetTitleCard(options.titleCard && !options.autoplay);
    // Autoplay dismisses each result list with a touch once it may be.
    if (options.autoplay && options.scriptedTouches)
        game->sceneObject().AddComponent<AutoPlayer>()->SetGame(game);
    ctx.scene().WakeTree(*root);
    return GameStart{game, "", 0};
}

bool ReadGameLevels(std::vector<GameLevel>& levels, std::string& error) {
    levels.clear();
    const size_t dir = std::string(LevelModel::TemplateDirPath).size() + 1;
    for (auto& level : LevelList::Load(Ctx().resources(), "levels"))
        levels.emplace_back(level->templatePath().substr(dir), static_cast<uint32_t>(level->playerCount()),
                            level->enableRandomPlaceUser(), level->gameTime());
    if (levels.empty()) error = "the level list has no level that can be played";
    return !levels.empty();
}

bool GameHasLanguage(const std::string& code) {
    return Language::IsSupported(code);
}

std::vector<std::string> GateReportKeys() {
    std::vector<std::string> keys;
    for (const OperationInfo& op : GameData::Current().operations().rows()) keys.push_back(op.reportKey);
    return keys;
}

static_assert(GameLevel::MaxPlayers == static_cast<int>(LevelModel::MaxPlayers) &&
                  GameLevel::MaxSeconds == LevelModel::MaxSeconds,
              "the tools' level records take the ranges of the game's");
