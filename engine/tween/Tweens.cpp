/*
 * Builds tweens by filling a TweenCore with closures and handing it to the context's tween
 * manager. For transform tweens, onStart captures the starting value when play begins, after any
 * delay, and apply turns eased progress into a value; the two closures share that state through a
 * shared_ptr. They hold the Transform as a raw pointer, so these tweens are linked to the scene
 * object, and the core checks the link before it runs either closure.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SimMath.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace engine::Tweens {

namespace {

// A negative, infinite or NaN duration becomes 0. Such a tween applies its end value on the first
// advance past its delay, since Goto then uses progress 1.
std::shared_ptr<detail::TweenCore> MakeCore(float duration) {
    auto core = std::make_shared<detail::TweenCore>();
    core->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    return core;
}

// The core is registered before the caller sets ease, delay or callbacks; those still take effect
// because the handle and the manager share one core.
Tween Play(std::shared_ptr<detail::TweenCore> core) {
    Ctx().tweens().Add(core);
    return Tween(std::move(core));
}

// A tween of a Vector3 property of a transform, from its value at the start.
template <class Get, class Set>
Tween VectorTween(Transform& target, Vector3 to, float duration, Get get, Set set) {
    auto core = MakeCore(duration);
    auto from = std::make_shared<Vector3>();
    Transform* tr = &target;
    core->onStart = [tr, from, get] { *from = get(*tr); };
    // Unclamped, so that elastic and back curves can carry the value past `to`.
    core->apply = [tr, from, to, set](float e) { set(*tr, Vector3::LerpUnclamped(*from, to, e)); };
    Tween t = Play(std::move(core));
    t.SetLink(&target.sceneObject());
    return t;
}

// A unit vector at up to `maxDegrees` from `dir`, turned about a random axis across it.
Vector3 Deviate(Vector3 dir, float maxDegrees, Random& rnd) {
    // The helper must not be nearly parallel to dir, or the cross product would be close to zero
    // and have no usable direction. For dir (0, 1, 0) the right axis is taken.
    Vector3 helper = std::fabs(dir.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 across = Vector3::Cross(dir, helper).normalized();
    across = Quaternion::AngleAxis(rnd.Range(0.0f, 360.0f), dir) * across;
    return (Quaternion::AngleAxis(rnd.Range(-maxDegrees, maxDegrees), across) * dir).normalized();
}

Vector3 RandomDirection(Random& rnd) {
    // A uniform height and a uniform angle together give directions spread evenly over the sphere.
    float z = rnd.Range(-1.0f, 1.0f);
    float phi = rnd.Range(0.0f, 360.0f) * Mathf::Deg2Rad;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * engine::SimMath::Cos(phi), r * engine::SimMath::Sin(phi), z};
}

}  // namespace

Tween Float(float from, float to, float duration, std::function<void(float)> onValue) {
    auto core = MakeCore(duration);
    core->apply = [from, to, onValue = std::move(onValue)](float e) {
        if (onValue) onValue(from + (to - from) * e);
    };
    return Play(std::move(core));
}

Tween Scale(Transform& target, Vector3 to, float duration) {
    return VectorTween(
        target, to, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); });
}

Tween LocalMove(Transform& target, Vector3 to, float duration) {
    return VectorTween(
        target, to, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
}

Tween ShakePosition(Transform& target, float duration, Vector3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut, Random* draws) {
    struct Shake {
        Vector3 origin;
        std::vector<Vector3> points;  // offsets: 0, the jolts, 0
    };
    auto core = MakeCore(duration);
    core->ease = Ease::Linear;
    auto state = std::make_shared<Shake>();
    Transform* tr = &target;
    const float spread = Mathf::Clamp(randomness, 0.0f, 180.0f);
    // With vibrato 10 and 0.5 seconds this is 5 jolts, hence 7 points and 6 segments once the zero
    // offsets at both ends are added.
    const int jolts = std::max(1, static_cast<int>(std::lround(std::max(vibrato, 1) * core->duration)));
    // `draws` is kept as a pointer and read only when play starts, so the generator must live at
    // least until then.
    core->onStart = [tr, state, strength, spread, jolts, fadeOut, draws] {
        Random& rnd = draws ? *draws : Ctx().random;
        state->origin = tr->localPosition();
        state->points.assign(1, Vector3::zero());
        Vector3 dir = RandomDirection(rnd);
        for (int i = 0; i < jolts; ++i) {
            if (i > 0) dir = Deviate(-dir, spread, rnd);
            // With 5 jolts the fading factors are 1, 0.8, 0.6, 0.4 and 0.2.
            float fade = fadeOut ? 1.0f - static_cast<float>(i) / jolts : 1.0f;
            state->points.push_back(Vector3::Scale(dir, strength) * fade);
        }
        state->points.push_back(Vector3::zero());
    };
    core->apply = [tr, state, snapping](float e) {
        const auto& pts = state->points;
        const int segments = static_cast<int>(pts.size()) - 1;
        Vector3 p = state->origin;
        if (e < 1 && segments > 0) {
            // With 6 segments, e = 0.25 gives u = 1.5: halfway from the first jolt to the second.
            // The min keeps i + 1 in range should rounding bring u up to 6.
            float u = Mathf::Clamp01(e) * segments;
            int i = std::min(static_cast<int>(u), segments - 1);
            p = p + Vector3::LerpUnclamped(pts[i], pts[i + 1], u - i);
            if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
        }
        tr->SetLocalPosition(p);  // the end is exactly the start position
    };
    Tween t = Play(std::move(core));
    t.SetLink(&target.sceneObject());
    return t;
}

// The length is 0 until members are added, so fill the sequence before its first advance, which
// would otherwise complete it. Linear ease makes the members run at their own pace.
Sequence NewSequence() {
    auto core = MakeCore(0);
    core->isSequence = true;
    core->ease = Ease::Linear;
    Ctx().tweens().Add(core);
    return Sequence(std::move(core));
}

}  // namespace engine::Tweens
