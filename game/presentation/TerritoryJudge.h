#pragma once
// The territory judge: the painted ground read back at 5 % of each side, matched to the players'
// colours and ranked by share, and the 3-second clock of the live ranking. It keeps the user's
// rank of the last live ranking so that a change of place can be told.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "game/rules/PlayerResultModel.h"

namespace engine {
class RenderTexture;
}
class GameRule;
class PlayerData;

class TerritoryJudge {
  public:
    // Seconds between two live rankings.
    static constexpr float kInterval = 3.0f;

    // Counts the clock down by a frame's time; true when a live ranking is due, the clock then
    // starting its next interval afresh (the part below zero is dropped). The clock is not
    // rewound between levels: a level's first ranking comes when the last one's interval runs out.
    bool Tick(float deltaTime);

    // The same sample of any paint texture (the read-back the ranking and its benchmark use).
    static std::vector<engine::Color> FetchFieldColors(engine::RenderTexture& paint);
    // The players ranked by their share (whole per cent, rounded down) of the samples painted in
    // their paint colour; ties keep the players' order. Rows of `user` are marked as the user's.
    // `counts`, when given, gets each player's painted samples in the players' order.
    static std::vector<PlayerResultModel> Rank(const std::vector<engine::Color>& samples,
                                               const std::vector<const PlayerData*>& players,
                                               const engine::Guid& user, std::vector<int>* counts = nullptr);
    // The rule's players ranked on the paint texture.
    static std::vector<PlayerResultModel> Rank(engine::RenderTexture& paint, const GameRule& rule,
                                               std::vector<int>* counts = nullptr);
    // The user's rank in a ranking, 0 when he has no row.
    static int UserRank(const std::vector<PlayerResultModel>& ranking, const engine::Guid& user);

    // The user's rank in the last live ranking of this level, 0 before the first.
    int userRank() const { return _userRank; }
    void SetUserRank(int rank) { _userRank = rank; }

  private:
    float _clock = 0;
    int _userRank = 0;
};
