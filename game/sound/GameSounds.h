#pragma once
// The game's sound effects and vibrations, one call per game event, played on the current
// context's audio system. The effects are the data files under assets/Audio/. Loudness follows the event: a
// harder fling, a harder bump, the user's own gates and recolourings are louder than the opponents'. Each
// effect's own voice limit and minimum interval (in its data file) keep a burst of events from piling up.
//
// The music follows the level: its loop starts with the level, thickens and quickens over the last
// ten seconds, and gives way at the end to a win or lose jingle, then a calmer loop under the result.
// Vibrations answer the user's fling (by its strength), his rank going up and a win; none while muted.
#include "game/rules/ArithmeticRule.h"

class GameSounds {
  public:
    static constexpr float kOpponentGain = 0.3f;
    static constexpr float kPullStep = 0.25f;    // pull length between two stretch sounds
    static constexpr float kMusicLevel = 0.25f;  // the music under the effects
    static constexpr int kIntenseSeconds = 10;   // the music rises over the level's last seconds

    GameSounds();

    // The user's drag: a new pull, its length each physics step, the release with its strength
    // (0..1).
    void StartPull();
    void Pull(float pullLength);
    void Fling(float strength);
    void GatePassed(ArithmeticRule::Operation operation, bool byUser);
    void Recolored(bool byUser);
    // Two balls met at this relative speed (world units per second).
    void BallsCollided(float impactSpeed);
    // The user's rank in the live ranking went from `before` to `now` (0: no rank yet).
    void RankingSorted(int before, int now);
    // The timer shows this many whole seconds.
    void TimerShows(int seconds);
    void Result(bool win);
    // The level's play begins: its music starts from the top.
    void LevelStarted();
    void Click();

  private:
    void Play(int effect, float gain, float pitch = 1);
    static bool Quiet();

    int _pull = -1, _fling = -1, _gateUp = -1, _gateDown = -1, _recolor = -1, _bump = -1, _rankUp = -1,
        _timerTick = -1, _win = -1, _lose = -1, _click = -1;
    int _playMusic = -1, _resultMusic = -1, _winJingle = -1, _loseJingle = -1;
    bool _intense = false;
    float _lastPullSound = 0;
    int _lastTimerSecond = -1;
};
