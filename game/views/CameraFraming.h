#pragma once
// How the follow camera frames one level on the current screen. The camera keeps its rotation
// and lens; what adapts to the screen's shape is its distance and where it may go:
//   - its height is what fits the floor's whole width into the bottom row of the screen, so that
//     portrait screens see wall to wall and wide ones little beyond the side walls (but never
//     closer than a least height);
//   - with a ball share, the camera comes near enough for the ball to take that share of the
//     screen's shorter side (in landscape it stands just there): a floor too wide for it is
//     followed sideways, and the ball is kept clear of the screen's edges, so that its
//     surroundings and the aim guide stay in view;
//   - the ball sits in the middle of the part of the screen that the top UI leaves free;
//   - the rig's goal is kept where the view stays inside the arena (the walls' outer edges plus
//     a thin margin); when the whole arena fits below the top UI it stays put, with the arena
//     centred in that part of the screen;
//   - wherever the follow lag puts the rig, the ball stays inside the free part of the screen.
// A tall screen also looks down more steeply (PitchFor), which gives the floor more of its height;
// a wide one a little more steeply too, so that the near wall hides less.
// The view is worked out on the ground plane: with a fixed rotation, the ground point seen at a
// screen point is the camera's ground position plus its height times a fixed vector.
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {
class Camera;
}

class CameraFraming {
  public:
    struct Setup {
        engine::Rect floor;     // x-z: x = min x, y = min z, width along x, height along z
        engine::Rect arena;     // x-z bounds of everything the layout shows (walls included)
        float freeTop = 1;      // viewport y (0 bottom, 1 top) where the top UI begins
        float labelHeight = 0;  // share of the screen's height the ball's label takes above it
        float minHeight = 0;    // the rig's height above the ball at the least
        float groundY = 0;      // height of the floor
        float targetY = 0.5f;   // height of the followed ball above the floor
        float ballRadius = 0;   // the followed ball's radius
        float ballShare = 0;    // least share of the screen's shorter side the ball spans (0: any)
    };

    CameraFraming() = default;
    // Takes the camera's rotation, field of view and aspect as they are now.
    CameraFraming(const engine::Camera& camera, const Setup& setup);

    // The camera's downward tilt (degrees) for a screen of `aspect` (width / height): the scene's
    // own on a square screen, steeper on taller ones, kMaxPitch on a 9:21 one, and a little
    // steeper on wider ones too, kWidePitch on a 21:9 one.
    static float PitchFor(float aspect, float scenePitch);
    static constexpr float kMaxPitch = 76;
    static constexpr float kWidePitch = 70;

    // The rig's position relative to the ball.
    engine::Vector3 offset() const { return _offset; }
    // A rig goal moved so that the view stays inside the arena.
    engine::Vector3 ClampGoal(engine::Vector3 rig) const;
    // A rig position moved as little as needed for the ball at `target` to lie in the free part
    // of the screen.
    engine::Vector3 KeepInView(engine::Vector3 rig, engine::Vector3 target) const;

    // The ground point (x, z) seen at viewport point v, per unit of the camera's height above the
    // ground, relative to the camera's ground position.
    engine::Vector2 GroundPerHeight(engine::Vector2 viewport) const;

    // The viewport row at which the ground point `z` (on the centre line) is seen from a rig at
    // depth `rigZ` and height `h` above the ground; may lie outside 0..1.
    float RowOf(float z, float rigZ, float h) const;

    // Free part of the screen the ball is kept in (viewport y), and the row it is aimed at.
    float ballLow() const { return _ballLow; }
    float ballHigh() const { return _ballHigh; }
    float ballSide() const { return _ballSide; }
    float height() const { return _height; }  // the camera's height above the floor
    float aimRow() const { return _aimRow; }

    static constexpr float kMargin = 1.0f;      // world units of space allowed beyond the walls
    static constexpr float kSideMargin = 0.5f;  // world units of wall shown beside the floor
    // Following closely (with a ball share), the least viewport row and the side margin for the ball.
    static constexpr float kCloseBallLow = 0.2f;
    static constexpr float kCloseBallSide = 0.15f;

  private:
    engine::Quaternion _rotation;
    float _tanHalfFov = 0.5f;
    float _aspect = 1;
    Setup _setup;
    engine::Vector3 _offset;
    float _height = 0;          // the camera's height above the ground
    bool _fitsInDepth = false;  // the whole arena fits between the bottom and the top UI
    float _fittedZ = 0;         // the rig's depth that centres it there
    float _ballLow = 0.06f, _ballHigh = 0.94f, _aimRow = 0.5f;
    float _ballSide = 0.06f;  // the ball is kept this far (viewport x) from either side
};
