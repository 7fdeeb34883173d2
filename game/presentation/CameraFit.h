#pragma once
// Frames the follow camera for the screen's shape and the level: the floor's width sets the
// distance (never nearer than a third of the scene's placement of the rig), the UI along the top
// the rows kept free, the user's label the room above his ball; the camera comes near enough for
// the user's ball, at its size when the level starts, to read well. Framed again after a resize,
// the same as a level started at the new size would be, and the camera goes there at once.
#include "engine/core/Vector.h"

class ViewController;
class PlayerInfoView;
struct LevelActors;

class CameraFit {
  public:
    // Keeps the camera rig's placement as the scene set it: every framing starts from it.
    explicit CameraFit(ViewController* vc);

    // Frames the level's camera on the user's ball (nothing when the level has no camera, layout
    // or user's ball yet); `userLabel` may be null. `levelStart`: the level is being set up (its
    // ball has its starting size); otherwise the screen has changed in the middle of it.
    void Fit(const LevelActors& actors, PlayerInfoView* userLabel, bool levelStart);
    // The screen has changed its resolution since the last framing.
    bool Stale() const;

  private:
    ViewController* _vc;
    engine::Vector3 _cameraPositionAtStart;
    engine::Vector3 _cameraAnglesAtStart;      // the arena camera's own rotation in the rig
    engine::Vector3 _completeFxAnglesAtStart;  // the effect the camera carries, likewise
    int _framedScreenVersion = -1;
    float _startBallHeight = 0.5f;  // the user's ball's centre above the floor when the level started
};
