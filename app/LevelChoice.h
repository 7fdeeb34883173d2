#pragma once
// --level K: the game plays record K of its level list (1 = the first) and only that one.
#include <string>
#include <vector>

class GameScene;
class LevelModel;

// Call before the scene wakes. False with a message when the list cannot be read or is shorter.
bool ChooseLevel(GameScene& game, int record, std::string& error);
// The records of the level list (the current engine context's assets).
bool ReadLevelRecords(std::vector<LevelModel>& records, std::string& error);
