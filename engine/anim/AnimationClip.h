#pragma once
// A motion: its length, whether it loops, and optional curves for the local position and
// rotation of the animated object (applied as root motion). Authored in data as a record:
//   {"name": "Jump", "length": 1.2, "loop": false,
//    "positionCurve": [{"time": 0, "value": [0,0,0]}, {"time": 0.6, "value": [0,1,0]}, ...],
//    "rotationCurve": [{"time": 0, "value": [0,0,0]}, {"time": 1.2, "value": [0,90,0]}]}
// Rotation key values are Euler angles in degrees. Between keys the curves interpolate
// linearly (rotations spherically); before the first key and after the last they hold.
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/scene/Fields.h"

namespace engine {

struct CurveKey {
    float time = 0;
    Vector3 value{};
    static void DescribeFields(FieldList<CurveKey>& f);
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<CurveKey> positionCurve;
    std::vector<CurveKey> rotationCurve;  // Euler degrees

    bool hasRootMotion() const { return !positionCurve.empty() || !rotationCurve.empty(); }
    // The curves at `time` seconds of the clip (clamped to [0, length]).
    Vector3 SamplePosition(float time) const;
    Quaternion SampleRotation(float time) const;

    static void DescribeFields(FieldList<AnimationClip>& f);
};

}  // namespace engine
