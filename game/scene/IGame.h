#pragma once
// The game as the app drives it, whatever the platform: a window, the browser, a replay or a
// balancing worker. Options go in when the game is made (GameFactory.h); what the app needs to
// know each frame (IGameStatus) and a report of every level that has ended come out. The app
// sees nothing else of the game.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Rect.h"
#include "game/scene/IGameStatus.h"

// What the app asks of the game before it starts.
struct GameOptions {
    // The user's ball is played by the computer, as the opponents' are.
    bool autoplay = false;
    // With autoplay, each result list is dismissed by a scripted touch once it may be (off when
    // the touches come from elsewhere, a replay's file say).
    bool scriptedTouches = true;
    // Silent for this run, whatever the stored settings say.
    bool mute = false;
    // Record of the level list (1 = the first) to play alone; 0: the whole list in turn.
    int level = 0;
    // The difficulty to play; the game has one today, "" (normal), and takes no other.
    std::string difficulty;
    // For this run only, whatever is stored: a colour-blind mode (-1: as stored, 0 off,
    // 1 red-green, 2 blue-yellow) and reduced motion.
    int colourBlind = -1;
    bool reducedMotion = false;
    // The language of this run ("": the settings' choice, else the system's) and the system's
    // locale name ("": none, so English when the settings say "auto").
    std::string language;
    std::string systemLocale;
    // A person's run in a window or a browser: the player's progress is read from the settings
    // and stored as levels end, and the run starts where he left off. Off for headless, seeded,
    // replayed and balancing runs, which then play the same whatever is stored.
    bool keepProgress = false;
    // The run opens on the title card, and the first level's time starts with its tap.
    bool titleCard = false;
};

// One record of the level list, as the balancing tools read and compare it.
class GameLevel {
  public:
    static constexpr int MaxPlayers = 6;
    static constexpr int MaxSeconds = 3600;

    GameLevel() = default;
    GameLevel(std::string templateName, uint32_t playerCount, bool randomPlaceUser, int32_t seconds)
        : _templateName(std::move(templateName)),
          _playerCount(static_cast<int>(playerCount)),
          _randomPlaceUser(randomPlaceUser),
          _seconds(seconds) {}

    // The layout's name below the layouts' folder ("Arena01").
    const std::string& templateName() const { return _templateName; }
    int playerCount() const { return _playerCount; }
    bool enableRandomPlaceUser() const { return _randomPlaceUser; }
    int gameTime() const { return _seconds; }
    bool operator==(const GameLevel&) const = default;

  private:
    std::string _templateName;
    int _playerCount = 1;
    bool _randomPlaceUser = false;
    int _seconds = 60;
};

// What one level did, from its setup to its end.
struct LevelReport {
    struct Player {
        std::string name;
        bool isUser = false;
        int slot = 0;    // 0 for the user, 1, 2 … for the opponents in the rules' order
        int spawn = -1;  // the start marker; -1 for the user's own marker
        int place = 0;   // in the result ranking; 0 when the level was not completed
        int share = 0;   // of the ground in the result ranking, whole per cent
        int value = 1;   // the player's value at the end
        // Gates taken per operation, by the operation's report key, in the operation table's order
        // (every operation, taken or not).
        std::vector<std::pair<std::string, int>> gates;
        int neutralsColored = 0;
        float color[3] = {0, 0, 0};  // red, green, blue
    };
    // Every live ranking of play and the final one: seconds since play started and each player's
    // share in whole per cent, in the order of `players`.
    struct Sample {
        float time = 0;
        std::vector<int> shares;
    };

    std::vector<Player> players;
    std::vector<Sample> timeline;
    float duration = 0;     // seconds of play
    bool finished = false;  // completed with a result ranking (not failed)
    // The result list's lines as the log has them ("[Result] 1st You 42% (you)"), best first.
    std::vector<std::string> results;
};

class IGame : public IGameStatus {
  public:
    // One report per level that has ended, oldest first.
    virtual const std::vector<LevelReport>& levelReports() const = 0;
    // Where the result list's territory chart is on the screen, in pixels from the bottom left;
    // false when no chart is shown.
    virtual bool territoryChartArea(engine::Rect& area) const = 0;
};
