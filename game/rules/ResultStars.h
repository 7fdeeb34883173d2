#pragma once
// How many stars (one to three) a level's result earns the user, from his place in the result
// ranking (1 = first), his share of the ground in whole per cent and the number of players.
// A level with one player is a solo level: its stars come from the share alone.
//
// The one place the rule lives: the result screen shows it and the progress keeps it.
inline int StarsFor(int place, int share, int playerCount) {
    if (playerCount <= 1) return share >= 60 ? 3 : share >= 35 ? 2 : 1;
    if (place == 1) return 3;
    if (place == 2) return 2;
    return 1;
}
