#pragma once
// Builds a level's objects from its model and the rules' players, and takes them down again:
// the layout, a ball and a label per player (the user's first), their start places, the
// computer players, the neutral objects' colour, the paint fitted to the floor, the live ranking
// and the follow camera. Teardown leaves the scene as it was before the level.
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "game/presentation/LevelActors.h"

namespace engine {
class SceneObject;
}
class ViewController;
class BrushManipulator;
class PlayerInfoPositioner;
class PaintableGround;
class GameRule;
class LevelModel;
class LevelStats;

class LevelBuilder {
  public:
    LevelBuilder(ViewController* vc, BrushManipulator* brushes, PlayerInfoPositioner* positioner)
        : _vc(vc), _brushes(brushes), _positioner(positioner) {}

    // The model's layout template; null, with the reasons logged, when it cannot be loaded.
    static LevelView* LoadTemplate(const LevelModel& model);
    // The x-z bounds of every paintable ground together.
    static engine::Rect FloorArea(const std::vector<PaintableGround*>& grounds);

    // Puts the level into the scene: everything but the balls' brushes, with the camera made but
    // not yet framed. `stats` begins the level's figures with each ball's start place; with
    // `userAutoplay` the user's ball gets a computer player as well.
    void Build(LevelView& layout, const LevelModel& model, GameRule& rule, LevelStats& stats,
               bool userAutoplay, LevelActors& actors);
    // After the framing: the camera follows the user's ball from where it is.
    void FocusCamera(LevelActors& actors);
    // A frame after the build: each ball gets its brush in its player's colour and size.
    void GiveBrushes(LevelActors& actors, const GameRule& rule);
    // Takes the level's objects out of the scene and stops its gates and computer players.
    void Teardown(LevelActors& actors);

  private:
    ViewController* _vc;
    BrushManipulator* _brushes;
    PlayerInfoPositioner* _positioner;
};
