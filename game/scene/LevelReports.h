#pragma once
// The app's report of a level (IGame.h) made from the figures the presenter kept.
#include "game/scene/IGame.h"

class LevelStats;

LevelReport MakeLevelReport(const LevelStats& stats);
