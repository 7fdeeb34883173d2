#pragma once
// What the player has earned so far, kept between runs in the settings document's "progress"
// section:
//   "progress": {"nextLevel": 3, "levelsPlayed": 7, "wins": 2,
//                "levels": [{"record": 0, "stars": 3, "bestShare": 55}, ...]}
// `nextLevel` and each level's `record` are indexes into the level list as the game reads it
// (0 = the first playable record); the list may have changed since, so a reader wraps them.
// The level number the player sees is levelsPlayed + 1: levels run for ever.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct Progress {
    // The best a level record has given.
    struct LevelBest {
        int record = 0;
        int stars = 0;      // 1 to 3 (0: never completed)
        int bestShare = 0;  // whole per cent, 0 to 100
        bool operator==(const LevelBest&) const = default;
    };

    int nextLevel = 0;
    int levelsPlayed = 0;
    int wins = 0;
    std::vector<LevelBest> levels;  // by record, each record once, in the order first played

    bool operator==(const Progress&) const = default;

    // The number of the level being played or about to be.
    int levelNumber() const { return levelsPlayed + 1; }
    // The best of `record` (null when it has never been completed).
    const LevelBest* Best(int record) const;
    // A completed level: its record's best stars and share are raised, the level counts as
    // played (and won), and `next` is the record to play next.
    void Completed(int record, int stars, int share, bool won, int next);
    // The level just completed (`record`, `won` or not) is played again: it stays the next level,
    // and the levels played and won count it once, by its last try; its stars and share stay.
    void Retried(int record, bool won);

    // Reads a stored section. False, with `problem` naming the place inside the section and what
    // is wrong, when it cannot be understood; `out` is then left as it was.
    static bool Read(const nlohmann::json& section, Progress& out, std::string& problem);
    nlohmann::ordered_json ToJson() const;
};
