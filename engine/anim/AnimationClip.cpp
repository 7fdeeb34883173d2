/*
 * Samples a clip's curves by clamping the time to the clip, finding the keys on either side and
 * blending them. Position and rotation share the search and differ only in the blend function. The
 * search is binary, so keys must be in ascending order of time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

namespace {

// The pair of keys around `time` and the blend between them.
template <class Fn>
auto SampleCurve(const std::vector<CurveKey>& keys, float time, Fn blend) {
    // Reads the first key at once, so callers must deal with an empty curve beforehand.
    if (keys.size() == 1 || time <= keys.front().time)
        return blend(keys.front().value, keys.front().value, 0.0f);
    if (time >= keys.back().time) return blend(keys.back().value, keys.back().value, 0.0f);
    // The returns above leave a time between the first and last key, so `hi` has a key before it.
    // Keys at 0, 0.6 and 1.2 sampled at 0.9 give the last two and a blend of 0.5.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    return blend(lo->value, hi->value, span > 0 ? (time - lo->time) / span : 0.0f);
}

}  // namespace

void CurveKey::DescribeFields(FieldList<CurveKey>& f) {
    f.Add("time", &CurveKey::time);
    f.Add("value", &CurveKey::value);
}

void AnimationClip::DescribeFields(FieldList<AnimationClip>& f) {
    f.Add("name", &AnimationClip::name);
    f.Add("length", &AnimationClip::length);
    f.Add("loop", &AnimationClip::loop);
    f.Add("positionCurve", &AnimationClip::positionCurve);
    f.Add("rotationCurve", &AnimationClip::rotationCurve);
}

Vector3 AnimationClip::SamplePosition(float time) const {
    if (positionCurve.empty()) return Vector3::zero();
    // A negative length counts as 0, since std::clamp needs its bounds in order.
    time = std::clamp(time, 0.0f, std::max(length, 0.0f));
    return SampleCurve(positionCurve, time,
                       [](Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); });
}

Quaternion AnimationClip::SampleRotation(float time) const {
    if (rotationCurve.empty()) return Quaternion::identity();
    time = std::clamp(time, 0.0f, std::max(length, 0.0f));
    // Keys become quaternions before blending, so the blend runs between two orientations, not
    // angle by angle.
    return SampleCurve(rotationCurve, time, [](Vector3 a, Vector3 b, float t) {
        return Quaternion::Slerp(Quaternion::Euler(a), Quaternion::Euler(b), t);
    });
}

}  // namespace engine
