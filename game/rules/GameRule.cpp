/*
 * Builds the players of a level and tracks whether it is being played or was completed. SetupLevel
 * must run before play: it makes the players, names them and indexes them by guid for FindPlayer.
 * StartLevel then opens play, and CompleteLevel or FailLevel closes it.
 */
#include "game/rules/GameRule.h"

#include <algorithm>

#include "game/rules/GameData.h"
#include "game/rules/LevelModel.h"
#include "game/util/ListExtensions.h"

// Copied once, so a string table set later does not change the names of this object.
GameRule::GameRule() : commonNames(GameData::Current().strings().List("opponent.names")) {}

void GameRule::Initialize() {
    _playing = false;
    _completed = false;
}

void GameRule::SetupLevel(Tessel::Scripts::Models::ILevelModel* model) {
    std::vector<std::shared_ptr<PlayerData>> players;
    if (auto* level = dynamic_cast<LevelModel*>(model)) {
        // Each player takes a different index of the shuffled list, so no two share a colour.
        const std::vector<ColorModel::Type> colors =
            ListExtensions::ToList(ListExtensions::Shuffle(ColorModel::GetColors()));
        // The user is always the first player, so a count of 0 still makes one.
        const size_t count = std::clamp<size_t>(
            level->playerCount() > 0 ? static_cast<size_t>(level->playerCount()) : 1, 1, colors.size());
        for (size_t i = 0; i < count; ++i)
            players.push_back(std::make_shared<PlayerData>(colors[i], maxPlayerValue()));
        _gameTime = level->gameTime();
    } else {
        players.push_back(std::make_shared<PlayerData>(ColorModel::Type::Blue, maxPlayerValue()));
        _gameTime = DefaultGameTime;
    }
    _player = players.front();
    _enemies.assign(players.begin() + 1, players.end());

    _player->SetName(GameData::Current().strings().EnglishText("player.you"), "player.you");
    for (const auto& [enemy, name] : ListExtensions::ZipPair(_enemies, ListExtensions::Shuffle(commonNames)))
        enemy->SetName(name);

    _allPlayers = _enemies;
    _allPlayers.push_back(_player);

    // The old guids must go, or FindPlayer would still return players of the previous level.
    _playerMap.clear();
    for (const auto& p : _allPlayers) _playerMap[p->guid()] = p;
}

void GameRule::StartLevel() {
    // Ends a retry request, which until now held canPlayNextLevel at false.
    _retry = false;
    _playing = true;
    _completed = false;
}

void GameRule::CompleteLevel() {
    _canPlayNextLevel = true;
    _playing = false;
    _completed = true;
}

void GameRule::FailLevel() {
    // _completed stays false from StartLevel, which tells a failed level from a completed one.
    _playing = false;
}

void GameRule::ApplyOperation(PlayerData& target, ArithmeticRule::Operation op, int value) {
    const int result = ArithmeticRule::Apply(op, target.value(), value);
    // The floor is 1, not 0: a result of -4 is stored as 1, and 300 as 200.
    target.SetValue(std::clamp(result, 1, maxPlayerValue()));
}

std::shared_ptr<PlayerData> GameRule::FindPlayer(const engine::Guid& guid) const {
    auto it = _playerMap.find(guid);
    return it == _playerMap.end() ? nullptr : it->second;
}
