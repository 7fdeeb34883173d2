#pragma once
// What a ball's contacts of a physics step do: a gate it passed applies its operation to the
// player's value (the ball, its brush and its label follow the new value, the gate goes, a
// pop-up and a burst answer it); a neutral object it struck takes the player's colour and paints
// with it. Each contact is counted in the level's figures and sounded.
#include "game/presentation/LevelActors.h"

class ViewController;
class GameRule;
class PlayerData;
class LevelStats;
class GameSounds;
class LevelFeedback;
class BrushManipulator;
class GateView;

class GateOutcome {
  public:
    GateOutcome(ViewController* vc, BrushManipulator* brushes, GameSounds* sounds, LevelFeedback* feedback)
        : _vc(vc), _brushes(brushes), _sounds(sounds), _feedback(feedback) {}

    // Scale of a ball, its brush and its body for a player's value: an ease-out curve from 1 at
    // value 0 to 7 at 180 and above.
    static float CalcBallScale(int value);

    // The gates and neutral objects `ball` (played by `player`) entered in this physics step.
    void Apply(PlayerView& ball, PlayerData& player, bool byUser, GameRule& rule, LevelStats& stats,
               const LevelActors& actors);

  private:
    void PopUp(const PlayerView& ball, const PlayerData& player, const GateView& gate, PlayerInfoView* label);

    ViewController* _vc;
    BrushManipulator* _brushes;
    GameSounds* _sounds;
    LevelFeedback* _feedback;
};
