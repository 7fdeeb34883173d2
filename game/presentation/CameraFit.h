#pragma once
// Frames the follow camera for the screen's shape and the level: the floor's width sets the
// distance (never nearer than a third of the scene's placement of the rig), the UI along the top
// the rows kept free, the user's label the room above his ball. Framed again after a resize.
#include "engine/core/Vector.h"

class ViewController;
class PlayerInfoView;
struct LevelActors;

class CameraFit {
  public:
    // Keeps the camera rig's placement as the scene set it: every framing starts from it.
    explicit CameraFit(ViewController* vc);

    // Frames the level's camera on the user's ball (nothing when the level has no camera, layout
    // or user's ball yet); `userLabel` may be null.
    void Fit(const LevelActors& actors, PlayerInfoView* userLabel);
    // The screen has changed its resolution since the last framing.
    bool Stale() const;

  private:
    ViewController* _vc;
    engine::Vector3 _cameraPositionAtStart;
    engine::Vector3 _cameraAnglesAtStart;      // the arena camera's own rotation in the rig
    engine::Vector3 _completeFxAnglesAtStart;  // the effect the camera carries, likewise
    int _framedScreenVersion = -1;
};
