/*
 * Checks EaseValue curve by curve: the end points, input outside 0 to 1, the output range, known
 * values along the curve, and the symmetry between In and Out variants. The sweeps run over kAll,
 * with Overshoots naming the curves that may leave the unit range. SCOPED_TRACE prints the enum's
 * number, so a failure inside a loop can be traced to its curve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/Easing.h"

using engine::Ease;
using engine::EaseValue;

namespace {

// A hand-written list: a curve added to Ease is covered by the sweeps only once it is entered here
// too.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce};

// A curve named here skips the unit range test, so it should be one that leaves the range by
// design.
bool Overshoots(Ease e) {
    return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic || e == Ease::InBack ||
           e == Ease::OutBack || e == Ease::InOutBack;
}

}  // namespace

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6);
        EXPECT_FLOAT_EQ(EaseValue(e, -3), EaseValue(e, 0));
        EXPECT_FLOAT_EQ(EaseValue(e, 7), EaseValue(e, 1));
        // NaN input must still give a number; which number is left open.
        EXPECT_FALSE(std::isnan(EaseValue(e, NAN)));
    }
}

TEST(Easing, CurvesWithoutOvershootStayInsideTheUnitRange) {
    for (Ease e : kAll) {
        if (Overshoots(e)) continue;
        SCOPED_TRACE(static_cast<int>(e));
        for (int i = 0; i <= 200; ++i) {
            // Dividing by 200 includes both ends exactly, and the small tolerance below allows for
            // rounding there.
            float v = EaseValue(e, i / 200.0f);
            EXPECT_GE(v, -1e-6f);
            EXPECT_LE(v, 1 + 1e-6f);
        }
    }
}

TEST(Easing, KnownValuesInsideTheCurve) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The simple curves can be checked by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and
    // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. InBounce at 0.5 is 1 minus OutBounce at 0.5,
    // or 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5);
    }
}

TEST(Easing, OutElasticOvershootsThenSettles) {
    float peak = 0;
    // Samples in steps of 0.001, fine enough to come close to the true peak.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutElastic, i / 1000.0f));
    EXPECT_GT(peak, 1.2f);
    EXPECT_LT(peak, 1.5f);
    // From 60 % on the oscillation is within 2 % of the target.
    for (int i = 600; i <= 1000; ++i) EXPECT_NEAR(EaseValue(Ease::OutElastic, i / 1000.0f), 1, 0.02);
    // InElastic mirrors it: it dips below zero near the start.
    float low = 0;
    for (int i = 0; i <= 1000; ++i) low = std::min(low, EaseValue(Ease::InElastic, i / 1000.0f));
    // Follows from the peak above: a value over 1.2 on the Out curve mirrors to less than 1 - 1.2
    // = -0.2.
    EXPECT_LT(low, -0.2f);
}

TEST(Easing, InAndOutCurvesMirrorEachOther) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InQuad, Ease::OutQuad},     {Ease::InCubic, Ease::OutCubic},    {Ease::InSine, Ease::OutSine},
        {Ease::InExpo, Ease::OutExpo},     {Ease::InCirc, Ease::OutCirc},      {Ease::InBack, Ease::OutBack},
        {Ease::InBounce, Ease::OutBounce}, {Ease::InElastic, Ease::OutElastic}};
    // An In curve is its Out curve turned about the centre point. InQuad at 0.3 is 0.09, and
    // OutQuad at 0.7 is 0.91, so 1 - 0.91 gives 0.09 again.
    for (auto [in, out] : pairs)
        for (float t : {0.1f, 0.3f, 0.7f})
            EXPECT_NEAR(EaseValue(in, t), 1 - EaseValue(out, 1 - t), 1e-5)
                << static_cast<int>(in) << " at " << t;
}
