#include "game/views/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/SimMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

// A row near the horizon sees the ground very far away; never farther than this per unit of height.
constexpr float kMinDown = 0.02f;

float ClampRange(float v, float lo, float hi) {
    return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f;
}

}  // namespace

CameraFraming::CameraFraming(const Camera& camera, const Setup& setup)
    : _rotation(camera.transform().rotation()),
      _tanHalfFov(engine::SimMath::Tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f)),
      _aspect(camera.aspect()),
      _setup(setup) {
    const bool closeFollow = setup.ballShare > 0 && setup.ballRadius > 0;
    if (closeFollow) {
        // Room below the ball for a shot back towards the camera and its aim guide, and beside it.
        _ballLow = kCloseBallLow;
        _ballSide = kCloseBallSide;
    }
    _ballHigh = std::clamp(setup.freeTop - setup.labelHeight - 0.02f, std::max(0.3f, _ballLow + 0.1f), 0.96f);
    _aimRow = std::min(0.5f, (_ballLow + _ballHigh) * 0.5f);

    const Vector2 v(0.5f, _aimRow);
    const Vector3 d =
        _rotation * Vector3((2 * v.x - 1) * _tanHalfFov * _aspect, (2 * v.y - 1) * _tanHalfFov, 1);
    const float down = std::max(-d.y, kMinDown);

    const float widthPerHeight = GroundPerHeight({1, 0}).x - GroundPerHeight({0, 0}).x;
    const float wallToWall = setup.floor.width + 2 * kSideMargin;
    float fitted =
        widthPerHeight > 0 ? wallToWall / widthPerHeight : 0;  // the camera's height above the floor
    if (closeFollow) {
        // A ball of radius r seen at distance s spans r / (s tan(fov / 2)) of the screen's height.
        const float shorterPerHeight = std::min(_aspect, 1.0f);
        const float distance = setup.ballRadius / (_tanHalfFov * setup.ballShare * shorterPerHeight);
        const float nearEnough = distance * down / d.magnitude() + setup.targetY;
        fitted = _aspect < 1 ? std::min(fitted, nearEnough) : nearEnough;
    }
    const float height = std::max(setup.minHeight + setup.targetY, fitted);
    const float aboveBall = height - setup.targetY;
    _offset = d * (-aboveBall / down);
    _height = height;

    // Where the near and the far edge of the arena lie on screen for a rig at depth z: the rows
    // fall as the rig moves forward. Centre the arena between the bottom and the top UI.
    const Rect& a = setup.arena;
    if (a.width > 0 && a.height > 0) {
        const float nearEdge = a.yMin() - kMargin, farEdge = a.yMax() + kMargin;
        float lo = a.yMin() - 4 * height, hi = a.yMax();
        for (int i = 0; i < 60; ++i) {
            const float z = (lo + hi) * 0.5f;
            const float gap = RowOf(nearEdge, z, height) + RowOf(farEdge, z, height) - setup.freeTop;
            (gap > 0 ? lo : hi) = z;
        }
        _fittedZ = (lo + hi) * 0.5f;
        _fitsInDepth =
            RowOf(nearEdge, _fittedZ, height) >= 0 && RowOf(farEdge, _fittedZ, height) <= setup.freeTop;
    }
}

float CameraFraming::RowOf(float z, float rigZ, float h) const {
    const Vector3 c = Quaternion::Inverse(_rotation) * Vector3(0, -h, z - rigZ);
    if (c.z <= 1e-4f) return c.y > 0 ? 2.0f : -1.0f;  // behind the camera
    return 0.5f + 0.5f * c.y / (c.z * _tanHalfFov);
}

float CameraFraming::PitchFor(float aspect, float scenePitch) {
    if (aspect <= 0) return scenePitch;
    if (aspect > 1) {
        // Wide: the walls nearest the camera hide less of the floor behind them.
        if (scenePitch >= kWidePitch) return scenePitch;
        const float wide = std::clamp((aspect - 1) / (21.0f / 9.0f - 1), 0.0f, 1.0f);
        return scenePitch + (kWidePitch - scenePitch) * wide;
    }
    if (scenePitch >= kMaxPitch) return scenePitch;
    const float tall = std::clamp((1 / aspect - 1) / (21.0f / 9.0f - 1), 0.0f, 1.0f);
    return scenePitch + (kMaxPitch - scenePitch) * tall;
}

Vector2 CameraFraming::GroundPerHeight(Vector2 vp) const {
    Vector3 d = _rotation * Vector3((2 * vp.x - 1) * _tanHalfFov * _aspect, (2 * vp.y - 1) * _tanHalfFov, 1);
    const float down = std::max(-d.y, kMinDown);
    return {d.x / down, d.z / down};
}

Vector3 CameraFraming::ClampGoal(Vector3 rig) const {
    const Rect& a = _setup.arena;
    if (a.width <= 0 || a.height <= 0) return rig;
    const float h = rig.y - _setup.groundY;
    if (h <= 0) return rig;
    const float m = kMargin;

    // Sideways, along the row the ball is aimed at.
    const float left = h * GroundPerHeight({0, _aimRow}).x, right = h * GroundPerHeight({1, _aimRow}).x;
    if (right - left >= a.width + 2 * m)
        rig.x = a.center().x - (left + right) * 0.5f;
    else
        rig.x = ClampRange(rig.x, a.xMin() - m - left, a.xMax() + m - right);

    // In depth, from the bottom of the screen to its top.
    if (_fitsInDepth) {
        rig.z = _fittedZ;
        return rig;
    }
    const float nearZ = h * GroundPerHeight({0.5f, 0}).y, farZ = h * GroundPerHeight({0.5f, 1}).y;
    if (farZ - nearZ >= a.height + 2 * m)
        rig.z = a.center().y - (nearZ + farZ) * 0.5f;
    else
        rig.z = ClampRange(rig.z, a.yMin() - m - nearZ, a.yMax() + m - farZ);
    return rig;
}

Vector3 CameraFraming::KeepInView(Vector3 rig, Vector3 target) const {
    const float h = rig.y - target.y;
    if (h <= 0) return rig;
    const float lowZ = h * GroundPerHeight({0.5f, _ballLow}).y,
                highZ = h * GroundPerHeight({0.5f, _ballHigh}).y;
    rig.z = ClampRange(rig.z, target.z - highZ, target.z - lowZ);
    const float leftX = h * GroundPerHeight({_ballSide, _aimRow}).x,
                rightX = h * GroundPerHeight({1 - _ballSide, _aimRow}).x;
    rig.x = ClampRange(rig.x, target.x - rightX, target.x - leftX);
    return rig;
}
