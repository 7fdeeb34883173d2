#pragma once
// What the screen reader is told, in the language shown: the level's start, the user's new
// rank while playing, and the result list. Sent through engine::Announce (the web page's polite
// live region); composed only where an announcement goes anywhere.
#include <vector>

#include "game/rules/PlayerResultModel.h"

namespace Announcements {

// "Level 3"
void LevelStart(int levelNumber);
// "You are 2nd"; nothing between a result list and the next level's start
void UserRank(int rank);
// "Result: 1st, Lenny, 32%; 2nd, You, 18%" (rows in any order; told best rank first)
void ResultList(const std::vector<PlayerResultModel>& rows);

}  // namespace Announcements
