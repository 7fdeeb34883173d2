#pragma once
// --level K: the game plays record K of its level list (1 = the first) and only that one.
#include <string>

class GameScene;

// Call before the scene wakes. False with a message when the list cannot be read or is shorter.
bool ChooseLevel(GameScene& game, int record, std::string& error);
// The number of records in the level list, or -1 with a message.
int CountLevels(std::string& error);
