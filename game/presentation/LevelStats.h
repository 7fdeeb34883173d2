#pragma once
// What one level did, kept by the presenter from its setup until the next: each player's start,
// the gates it took by operation and the neutral objects it coloured, and the territory over
// time (every live ranking of play and the final one). The result screen draws the territory;
// balancing runs read all of it.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "game/rules/ArithmeticRule.h"
#include "game/rules/PlayerResultModel.h"

class GameRule;

struct LevelPlayerStats {
    engine::Guid guid;
    std::string name;
    engine::Color color;
    bool isUser = false;
    // 0 for the user, 1, 2 … for the opponents in the rules' order.
    int slot = 0;
    // Index of the player marker the ball started at; -1 for the user marker (or none found).
    int spawn = -1;
    // Gates taken, by operation (an operation not taken is not in it).
    std::map<ArithmeticRule::Operation, int> gates;
    int gatesTaken(ArithmeticRule::Operation op) const {
        auto it = gates.find(op);
        return it == gates.end() ? 0 : it->second;
    }
    // Neutral objects this player's ball gave its colour (each touch that recoloured one).
    int neutralsColored = 0;
    // The player's value, kept up to date with every gate.
    int value = 1;
    // Final place and share (whole percent) from the result ranking; 0 before it.
    int place = 0;
    int share = 0;
};

// One ranking: seconds since play started and each player's share in whole percent, in the
// order of LevelStats::players().
struct TerritorySample {
    float time = 0;
    std::vector<int> shares;
};

class LevelStats {
  public:
    // Forgets the last level and takes the players of the rules (in their allPlayers order).
    void Begin(const GameRule& rule);
    void SetSpawn(const engine::Guid& player, int spawn);
    // A gate taken; `newValue` is the player's value after it.
    void CountGate(const engine::Guid& player, ArithmeticRule::Operation op, int newValue);
    void CountNeutral(const engine::Guid& player);
    // A live ranking of play.
    void AddSample(float time, const std::vector<PlayerResultModel>& ranking);
    // The result ranking: the last sample, and every player's place and share.
    void Finish(float time, const std::vector<PlayerResultModel>& ranking);

    const std::vector<LevelPlayerStats>& players() const { return _players; }
    const std::vector<TerritorySample>& timeline() const { return _timeline; }
    // The level's play time in seconds.
    float duration() const { return _duration; }
    bool finished() const { return _finished; }

  private:
    LevelPlayerStats* Find(const engine::Guid& player);
    TerritorySample ToSample(float time, const std::vector<PlayerResultModel>& ranking) const;

    std::vector<LevelPlayerStats> _players;
    std::vector<TerritorySample> _timeline;
    float _duration = 0;
    bool _finished = false;
};
