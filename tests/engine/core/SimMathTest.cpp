// The simulation's maths functions against the C library's double functions rounded to float
// (glibc's double sin, exp, log and pow are within a unit of the last double place, far finer
// than a float's): at most one float unit off anywhere in the ranges a game uses, and nearly
// always the correctly rounded float. The special values follow the C library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/SimMath.h"

namespace SM = engine::SimMath;

namespace {

int64_t Ordered(float f) {
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? -int64_t(i & 0x7fffffff) : int64_t(i);
}

// Units in the last place between two floats (0 when both are NaN).
int64_t UlpDistance(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : 1 << 30;
    return std::llabs(Ordered(a) - Ordered(b));
}

struct Sweep {
    const char* name;
    std::function<float(float)> ours;
    std::function<double(double)> reference;
    float from, to;
};

// Evenly spaced floats from `from` to `to` plus a pseudo-random sample of the same range.
void CheckSweep(const Sweep& s, int points = 200000) {
    int64_t worst = 0;
    int notRounded = 0;
    float worstAt = 0;
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i <= points; ++i) {
        float x;
        if (i % 2 == 0) {
            x = s.from + (s.to - s.from) * (static_cast<float>(i) / static_cast<float>(points));
        } else {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            x = s.from + (s.to - s.from) * static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
        }
        const float want = static_cast<float>(s.reference(x));
        const float got = s.ours(x);
        const int64_t d = UlpDistance(got, want);
        if (d > worst) worst = d, worstAt = x;
        if (d != 0) ++notRounded;
    }
    EXPECT_LE(worst, 1) << s.name << " at " << worstAt;
    // Nearly every result is the float nearest the exact value.
    EXPECT_LT(notRounded, points / 1000) << s.name;
}

}  // namespace

TEST(SimMath, EveryFunctionIsWithinAFloatUnitOverTheRangesAGameUses) {
    const Sweep sweeps[] = {
        {"Sin", SM::Sin, [](double x) { return std::sin(x); }, -1000.0f, 1000.0f},
        {"Sin small", SM::Sin, [](double x) { return std::sin(x); }, -0.01f, 0.01f},
        {"Cos", SM::Cos, [](double x) { return std::cos(x); }, -1000.0f, 1000.0f},
        {"Tan", SM::Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"Atan", SM::Atan, [](double x) { return std::atan(x); }, -100.0f, 100.0f},
        {"Asin", SM::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"Acos", SM::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"Exp", SM::Exp, [](double x) { return std::exp(x); }, -100.0f, 88.0f},
        {"Log", SM::Log, [](double x) { return std::log(x); }, 1e-30f, 1e30f},
        {"Log near 1", SM::Log, [](double x) { return std::log(x); }, 0.5f, 2.0f},
        {"Log2", SM::Log2, [](double x) { return std::log2(x); }, 1e-3f, 1e6f},
        {"Log10", SM::Log10, [](double x) { return std::log10(x); }, 1e-3f, 1e6f},
        {"Pow 0.02 (damping over a step)", [](float x) { return SM::Pow(x, 0.02f); },
         [](double x) { return std::pow(x, double(0.02f)); }, 0.0f, 1.0f},
        {"Pow 2^x", [](float x) { return SM::Pow(2.0f, x); }, [](double x) { return std::pow(2.0, x); },
         -30.0f, 30.0f},
        {"Pow x^3", [](float x) { return SM::Pow(x, 3.0f); }, [](double x) { return x * x * x; }, -50.0f,
         50.0f},
        {"Atan2 around a circle", [](float a) { return SM::Atan2(std::sin(a) * 3.0f, std::cos(a) * 3.0f); },
         [](double a) {
             return std::atan2(double(std::sin(float(a)) * 3.0f), double(std::cos(float(a)) * 3.0f));
         },
         -3.14f, 3.14f},
    };
    for (const Sweep& s : sweeps) CheckSweep(s);
}

TEST(SimMath, SpecialValuesAreTheCLibrarysOnes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"sin -0", SM::Sin(-0.0f), -0.0f},
        {"sin inf", SM::Sin(inf), nan},
        {"cos 0", SM::Cos(0.0f), 1.0f},
        {"tan -0", SM::Tan(-0.0f), -0.0f},
        {"atan inf", SM::Atan(inf), std::atan(inf)},
        {"atan2 +0 -0", SM::Atan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
        {"atan2 -0 -1", SM::Atan2(-0.0f, -1.0f), std::atan2(-0.0f, -1.0f)},
        {"atan2 -0 +0", SM::Atan2(-0.0f, 0.0f), -0.0f},
        {"atan2 1 0", SM::Atan2(1.0f, 0.0f), std::atan2(1.0f, 0.0f)},
        {"atan2 inf -inf", SM::Atan2(inf, -inf), std::atan2(inf, -inf)},
        {"atan2 -1 inf", SM::Atan2(-1.0f, inf), -0.0f},
        {"atan2 nan", SM::Atan2(nan, 1.0f), nan},
        {"asin 1", SM::Asin(1.0f), std::asin(1.0f)},
        {"asin 2", SM::Asin(2.0f), nan},
        {"acos -1", SM::Acos(-1.0f), std::acos(-1.0f)},
        {"acos 1", SM::Acos(1.0f), 0.0f},
        {"exp 0", SM::Exp(0.0f), 1.0f},
        {"exp 100", SM::Exp(100.0f), inf},
        {"exp -200", SM::Exp(-200.0f), 0.0f},
        {"exp -inf", SM::Exp(-inf), 0.0f},
        {"exp -90 (a subnormal float)", SM::Exp(-90.0f), std::exp(-90.0f)},
        {"log 1", SM::Log(1.0f), 0.0f},
        {"log 0", SM::Log(0.0f), -inf},
        {"log -1", SM::Log(-1.0f), nan},
        {"log2 1024", SM::Log2(1024.0f), 10.0f},
        {"log2 0.125", SM::Log2(0.125f), -3.0f},
        {"log10 1000", SM::Log10(1000.0f), 3.0f},
        {"pow x 0", SM::Pow(nan, 0.0f), 1.0f},
        {"pow 1 y", SM::Pow(1.0f, nan), 1.0f},
        {"pow -2 3", SM::Pow(-2.0f, 3.0f), -8.0f},
        {"pow -2 2", SM::Pow(-2.0f, 2.0f), 4.0f},
        {"pow -2 0.5", SM::Pow(-2.0f, 0.5f), nan},
        {"pow 0 -1", SM::Pow(0.0f, -1.0f), inf},
        {"pow -0 -1", SM::Pow(-0.0f, -1.0f), -inf},
        {"pow -0 3", SM::Pow(-0.0f, 3.0f), -0.0f},
        {"pow 0.5 inf", SM::Pow(0.5f, inf), 0.0f},
        {"pow 2 -inf", SM::Pow(2.0f, -inf), 0.0f},
        {"pow -inf 3", SM::Pow(-inf, 3.0f), -inf},
        {"pow -inf -2", SM::Pow(-inf, -2.0f), 0.0f},
        {"pow 10 2", SM::Pow(10.0f, 2.0f), 100.0f},
        {"pow 2 10", SM::Pow(2.0f, 10.0f), 1024.0f},
        {"pow 2 200", SM::Pow(2.0f, 200.0f), inf},
    };
    // Far out, the trigonometry stays a sine and a cosine (the game never goes there, but Bullet
    // must never get a NaN out of a large angle).
    for (float x : {1e10f, -3e20f, 3.4e38f}) {
        EXPECT_LE(std::fabs(SM::Sin(x)), 1.0f) << x;
        EXPECT_LE(std::fabs(SM::Cos(x)), 1.0f) << x;
        EXPECT_FALSE(std::isnan(SM::Tan(x))) << x;
    }
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
        } else {
            EXPECT_EQ(c.got, c.want) << c.what;
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign of zero";
        }
    }
}
