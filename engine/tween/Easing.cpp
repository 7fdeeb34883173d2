/*
 * Turns a progress value into an eased one. EaseValue clamps its input to 0..1 and then picks a
 * formula by curve; the power and bounce families share two helpers, with the other bounce
 * variants made by mirroring OutBounce. Apart from rounding, the curves run from 0 to 1, but the
 * back and elastic ones leave that range on the way, so callers must accept values below 0 or
 * above 1.
 */
#include "engine/tween/Easing.h"

#include <cmath>

#include "engine/core/SimMath.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;  // period 0.3 of the elastic curves
// The sine is fed 20 * t here, so one cycle takes 4.5 / 20 = 0.225 of t.
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas of the same steepness that meet at 1. The first reaches n / (d * d) = 1 at t = 1
// / d; the later ones are centred on 1.5 / d, 2.25 / d and 2.625 / d and dip to 0.75, 0.9375 and
// 0.984375.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The second half is the first turned about (0.5, 0.5): with p = 2, t = 0.25 gives 0.125 and t =
// 0.75 gives 0.875.
float InOutPow(float t, float p) {
    return t < 0.5f ? engine::SimMath::Pow(2 * t, p) / 2 : 1 - engine::SimMath::Pow(-2 * t + 2, p) / 2;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0)) t = 0;  // also catches NaN
    // The clamp keeps the square roots below from going negative and lets the exact tests for 0
    // and 1 catch out-of-range input.
    if (t > 1) t = 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - engine::SimMath::Cos(t * kPi / 2);
        case Ease::OutSine:
            return engine::SimMath::Sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(engine::SimMath::Cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - engine::SimMath::Pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - engine::SimMath::Pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - engine::SimMath::Pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The power alone would start at 2^-10, about 0.001, instead of 0; OutExpo has the
            // same gap at t = 1.
            return t == 0 ? 0 : engine::SimMath::Pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - engine::SimMath::Pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? engine::SimMath::Pow(2.0f, 20 * t - 10) / 2
                            : (2 - engine::SimMath::Pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic:
            // Pins both ends: at t = 0 the formula gives about -0.0005. Before the end it swings
            // below 0, to about -0.35 at t = 0.85.
            if (t == 0 || t == 1) return t;
            return -engine::SimMath::Pow(2.0f, 10 * t - 10) *
                   engine::SimMath::Sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return engine::SimMath::Pow(2.0f, -10 * t) * engine::SimMath::Sin((t * 10 - 0.75f) * kElastic) +
                   1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            // At t = 0.5 the sine is -1 in both branches, so each gives 0.5 and the halves join.
            return t < 0.5f ? -(engine::SimMath::Pow(2.0f, 20 * t - 10) *
                                engine::SimMath::Sin((20 * t - 11.125f) * kElasticInOut)) /
                                  2
                            : engine::SimMath::Pow(2.0f, -20 * t + 10) *
                                      engine::SimMath::Sin((20 * t - 11.125f) * kElasticInOut) / 2 +
                                  1;
        case Ease::InBack:
            // Dips below 0 first: t = 0.5 gives about -0.088. OutBack mirrors this and passes 1 by
            // as much.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f
                       ? (engine::SimMath::Pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (engine::SimMath::Pow(2 * t - 2, 2.0f) *
                              ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) +
                          2) /
                             2;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height; both give 0.5 at the
            // middle.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that matches no case, which then eases linearly.
    return t;
}

}  // namespace engine
