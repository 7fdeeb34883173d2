#pragma once
// Makes the game for the app in the current engine context, and reads what the balancing
// tools need of the game's data.
#include <string>
#include <vector>

#include "game/scene/IGame.h"

// Registers the game's components (and those of the layers below). Call once before anything
// is loaded; calling it again does nothing.
void PrepareGame();

struct GameStart {
    IGame* game = nullptr;  // owned by the scene of the current engine context
    std::string error;      // why there is no game (also logged)
    int exitCode = 0;       // the exit code that error calls for: 2 for a bad option, else 1
};
// Loads the scene with the options applied and wakes it; the first level is set up by the frames
// that follow.
GameStart StartGame(const GameOptions& options);

// The records of the level list (the current engine context's assets), read as the game reads
// it: a bad record reported and left out. False with a message when none can be played.
bool ReadGameLevels(std::vector<GameLevel>& levels, std::string& error);
// Whether the game has a string table for a language code ("en", "ja", "es").
bool GameHasLanguage(const std::string& code);
// The operations' report keys, in the operation table's order ("plus", …).
std::vector<std::string> GateReportKeys();
