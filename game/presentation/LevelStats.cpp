/*
 * Fills the record of one level. Begin empties it and copies the players from the rules, so it has
 * to run before the rest. The counting calls then find a player by guid and change its entry,
 * while each ranking becomes one timeline sample. Finish adds the last sample and writes places
 * and shares.
 */
#include "game/presentation/LevelStats.h"

#include "game/rules/GameRule.h"

void LevelStats::Begin(const GameRule& rule) {
    _players.clear();
    _timeline.clear();
    _finished = false;
    _duration = static_cast<float>(rule.gameTime());
    const engine::Guid user = rule.player() ? rule.player()->guid() : engine::Guid{};
    for (const auto& p : rule.allPlayers()) {
        LevelPlayerStats s;
        s.guid = p->guid();
        s.name = p->name();
        s.color = p->color();
        s.isUser = p->guid() == user;
        s.value = p->value();
        // The first enemy gets slot 1; a player who is not among the enemies keeps 0.
        for (size_t i = 0; i < rule.enemies().size(); ++i)
            if (rule.enemies()[i]->guid() == p->guid()) s.slot = static_cast<int>(i) + 1;
        _players.push_back(std::move(s));
    }
}

// The pointer goes into _players, so it holds only until the next Begin; an unknown guid gives
// null, which the callers skip.
LevelPlayerStats* LevelStats::Find(const engine::Guid& player) {
    for (auto& p : _players)
        if (p.guid == player) return &p;
    return nullptr;
}

void LevelStats::SetSpawn(const engine::Guid& player, int spawn) {
    if (auto* p = Find(player)) p->spawn = spawn;
}

void LevelStats::CountGate(const engine::Guid& player, ArithmeticRule::Operation op, int newValue) {
    auto* p = Find(player);
    if (!p) return;
    // A missing operation starts at 0, so its first gate makes it 1.
    ++p->gates[op];
    p->value = newValue;
}

void LevelStats::CountNeutral(const engine::Guid& player) {
    if (auto* p = Find(player)) ++p->neutralsColored;
}

TerritorySample LevelStats::ToSample(float time, const std::vector<PlayerResultModel>& ranking) const {
    TerritorySample s;
    s.time = time;
    // Shares follow _players, not the ranking: for players A, B and rows B 60, A 30 they are {30,
    // 60}. A player without a row stays at 0.
    s.shares.assign(_players.size(), 0);
    for (const auto& row : ranking)
        for (size_t i = 0; i < _players.size(); ++i)
            if (_players[i].guid == row.playerGuid) s.shares[i] = row.value;
    return s;
}

void LevelStats::AddSample(float time, const std::vector<PlayerResultModel>& ranking) {
    _timeline.push_back(ToSample(time, ranking));
}

void LevelStats::Finish(float time, const std::vector<PlayerResultModel>& ranking) {
    _timeline.push_back(ToSample(time, ranking));
    for (const auto& row : ranking)
        if (auto* p = Find(row.playerGuid)) {
            p->place = row.rank;
            p->share = row.value;
        }
    _finished = true;
}
