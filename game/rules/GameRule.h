#pragma once
// The game's rules: the players of each level with their colours, names and values, the
// level's time and the play state. Players live from one SetupLevel to the next, which replaces
// them with new objects (new guids); holders keep them through the shared pointers.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Guid.h"
#include "game/rules/ArithmeticRule.h"
#include "game/rules/ColorModel.h"
#include "game/rules/PlayerData.h"
#include "kit/GameCycles/IGameRule.h"

class GameRule : public Tessel::Scripts::GameCycles::IGameRule {
  public:
    // A player's value stays within 1 to this; a level without a level record lasts this long.
    static constexpr int MaxPlayerValue = 200;
    static constexpr int DefaultGameTime = 40;

    GameRule();

    void Initialize() override;
    // With a LevelModel: as many players as it asks for (1 to 6; 0 counts as 1), in shuffled
    // colours, the user first. Any other model: the user alone, in blue, for 40 seconds.
    void SetupLevel(Tessel::Scripts::Models::ILevelModel* model) override;
    void StartLevel() override;
    void CompleteLevel() override;
    void FailLevel() override;
    // The user asked to play the level that has just ended once more: canPlayNextLevel reads
    // false until the next level starts, so the loop sets the same level up again.
    void RetryLevel() { _retry = true; }

    bool isPlayingLevel() const override { return _playing; }
    bool isCompletedLevel() const override { return _completed; }
    bool canPlayNextLevel() const override { return _canPlayNextLevel && !_retry; }
    bool isEndGame() const override { return false; }

    int maxPlayerValue() const { return MaxPlayerValue; }
    // The user's player of the current level (null before the first SetupLevel).
    const std::shared_ptr<PlayerData>& player() const { return _player; }
    const std::vector<std::shared_ptr<PlayerData>>& enemies() const { return _enemies; }
    // The opponents in order, then the user.
    const std::vector<std::shared_ptr<PlayerData>>& allPlayers() const { return _allPlayers; }
    int gameTime() const { return _gameTime; }

    // Applies a gate to the player and clamps the result to 1 ... maxPlayerValue().
    void ApplyOperation(PlayerData& target, ArithmeticRule::Operation op, int value);
    // The current level's player with that guid; null (a caller's fault) when there is none.
    std::shared_ptr<PlayerData> FindPlayer(const engine::Guid& guid) const;

    const ColorModel colorless{ColorModel::Type::None};
    // Every player of the current level by guid.
    std::unordered_map<engine::Guid, std::shared_ptr<PlayerData>> _playerMap;
    // Opponents' names, shuffled per level.
    const std::vector<std::string> commonNames;

  private:
    bool _playing = false;
    bool _completed = false;
    bool _canPlayNextLevel = false;
    bool _retry = false;
    int _gameTime = 0;
    std::shared_ptr<PlayerData> _player;
    std::vector<std::shared_ptr<PlayerData>> _enemies;
    std::vector<std::shared_ptr<PlayerData>> _allPlayers;
};
