#pragma once
// One row of a ranking, fixed at construction.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "game/rules/PlayerData.h"

class PlayerResultModel {
  public:
    // Guid, name and colour from the player; value is its share of the ground in whole percent.
    PlayerResultModel(const PlayerData& playerData, int rank, int value, bool isUser)
        : playerGuid(playerData.guid()),
          rank(rank),
          name(playerData.name()),
          displayName(playerData.displayName()),
          value(value),
          color(playerData.color()),
          isUser(isUser) {}

    const engine::Guid playerGuid;
    const int rank;
    const std::string name;         // as the log names the player
    const std::string displayName;  // as the screen shows it, in the language shown
    const int value;
    const engine::Color color;
    const bool isUser;
};
