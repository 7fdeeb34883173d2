// The simulation's own maths functions: sine, cosine, tangent, their inverses, exp, log and pow
// of floats, written with nothing but IEEE double additions, multiplications, divisions and
// square roots (no tables, no C library calls that round differently between C libraries).
// The native build (glibc) and the WebAssembly build (musl) round sinf, cosf, atan2f, expf and
// powf differently; these give the same bits on both, so a seeded game is one game everywhere.
// Each is evaluated in double and rounded once to float: within one unit in the last place of
// the float result (nearly always the correctly rounded one) for the arguments a game meets
// (trigonometry up to about 1e6 radians; beyond that it stays deterministic and within [-1, 1]
// but loses accuracy).
//
// This header is self-contained (only <cmath> for the exact sqrt, floor, frexp and ldexp):
// Bullet's build includes a copy of it from its btScalar.h, so that Bullet's btSin, btCos,
// btAtan2, btExp, btPow and the like are these functions too (scripts/bullet).
#ifndef PA_SIM_MATH_H
#define PA_SIM_MATH_H

#include <cmath>

namespace engine::SimMath {

namespace detail {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiO2 = 1.57079632679489655800e+00;
constexpr double kPiO4 = 7.85398163397448278999e-01;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts of 33 bits each (the first times a whole number below 2^20 is exact).
constexpr double kPiO2_1 = 1.57079632673412561417e+00;
constexpr double kPiO2_2 = 6.07710050630396597660e-11;
constexpr double kPiO2_3 = 2.02226624871116645580e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // 32 bits
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kLn10 = 2.30258509299404568402e+00;

// sin r and cos r for |r| <= pi/4 (Taylor series, truncation below 5e-17).
inline double SinKernel(double r) {
    const double z = r * r;
    return r + r * z *
                   (-1.0 / 6 +
                    z * (1.0 / 120 +
                         z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800 +
                                                                     z * (1.0 / 6227020800.0 +
                                                                          z * (-1.0 / 1307674368000.0)))))));
}
inline double CosKernel(double r) {
    const double z = r * r;
    return 1.0 + z * (-0.5 + z * (1.0 / 24 +
                                  z * (-1.0 / 720 +
                                       z * (1.0 / 40320 + z * (-1.0 / 3628800 +
                                                               z * (1.0 / 479001600.0 +
                                                                    z * (-1.0 / 87178291200.0 +
                                                                         z * (1.0 / 20922789888000.0))))))));
}

// x = k * pi/2 + r with |r| <= about pi/4; returns r and the quadrant k mod 4.
inline double ReduceQuadrant(double x, int& quadrant) {
    // Far out the three-part reduction loses every digit; an exact remainder by the double
    // nearest 2 pi keeps the result a sine or cosine of something, if not of x.
    if (std::fabs(x) > 0x1p30) x = std::fmod(x, 2 * kPi);
    const double k = std::nearbyint(x * kTwoOverPi);
    const double r = ((x - k * kPiO2_1) - k * kPiO2_2) - k * kPiO2_3;
    double q = std::fmod(k, 4.0);  // exact
    if (q < 0) q += 4;
    quadrant = static_cast<int>(q);
    return r;
}

// atan a for any finite a (argument halved twice to |a| <= tan(pi/16), then Taylor).
inline double Atan(double a) {
    const bool negative = a < 0;
    if (negative) a = -a;
    const bool inverted = a > 1;
    if (inverted) a = 1 / a;
    a = a / (1 + std::sqrt(1 + a * a));
    a = a / (1 + std::sqrt(1 + a * a));
    // atan a = a (1 - z/3 + z^2/5 - ... + z^10/21), z = a^2
    const double z = a * a;
    double p = 1.0 / 21;
    for (int k = 9; k >= 0; --k) p = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1) + z * p;
    double t = 4 * a * p;
    if (inverted) t = kPiO2 - t;
    return negative ? -t : t;
}

// exp t for t in about [-745, 709] (t = k ln 2 + r, |r| <= ln2 / 2, Taylor to r^13).
inline double Exp(double t) {
    if (t > 709.78) return HUGE_VAL;
    if (t < -745.2) return 0;
    const double k = std::nearbyint(t * kInvLn2);
    const double r = (t - k * kLn2Hi) - k * kLn2Lo;
    // 1 + r + r^2/2! + ... + r^13/13!
    constexpr double c[] = {1.0,
                            1.0,
                            1.0 / 2,
                            1.0 / 6,
                            1.0 / 24,
                            1.0 / 120,
                            1.0 / 720,
                            1.0 / 5040,
                            1.0 / 40320,
                            1.0 / 362880,
                            1.0 / 3628800,
                            1.0 / 39916800,
                            1.0 / 479001600,
                            1.0 / 6227020800.0};
    double p = c[13];
    for (int n = 12; n >= 0; --n) p = c[n] + r * p;
    return std::ldexp(p, static_cast<int>(k));
}

// log x for finite x > 0 (x = m 2^e with m in [sqrt(1/2), sqrt(2)), log m = 2 atanh s).
inline double Log(double x, double* log2Out = nullptr) {
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    const double f = m - 1;  // exact
    const double s = f / (2 + f);
    const double z = s * s;
    double p = 1.0 / 21;
    for (int n = 19; n >= 1; n -= 2) p = 1.0 / n + z * p;
    const double logM = 2 * s * p;
    if (log2Out) *log2Out = e + logM * kInvLn2;
    return e * kLn2Hi + (e * kLn2Lo + logM);
}

inline bool IsOddWhole(double y) {
    return std::fabs(y) < 9007199254740992.0 && std::fmod(y, 2.0) != 0 && std::floor(y) == y;
}

}  // namespace detail

inline float Sin(float xf) {
    const double x = xf;
    if (!std::isfinite(x)) return xf - xf;  // NaN
    if (std::fabs(x) < 0x1p-12) return xf;  // sin x rounds to x (and keeps -0)
    int q = 0;
    const double r = detail::ReduceQuadrant(x, q);
    const double v = q == 0   ? detail::SinKernel(r)
                     : q == 1 ? detail::CosKernel(r)
                     : q == 2 ? -detail::SinKernel(r)
                              : -detail::CosKernel(r);
    return static_cast<float>(v);
}

inline float Cos(float xf) {
    const double x = xf;
    if (!std::isfinite(x)) return xf - xf;
    int q = 0;
    const double r = detail::ReduceQuadrant(x, q);
    const double v = q == 0   ? detail::CosKernel(r)
                     : q == 1 ? -detail::SinKernel(r)
                     : q == 2 ? -detail::CosKernel(r)
                              : detail::SinKernel(r);
    return static_cast<float>(v);
}

inline float Tan(float xf) {
    const double x = xf;
    if (!std::isfinite(x)) return xf - xf;
    if (std::fabs(x) < 0x1p-12) return xf;
    int q = 0;
    const double r = detail::ReduceQuadrant(x, q);
    const double s = detail::SinKernel(r), c = detail::CosKernel(r);
    return static_cast<float>(q % 2 == 0 ? s / c : -c / s);
}

inline float Atan(float x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return static_cast<float>(x > 0 ? detail::kPiO2 : -detail::kPiO2);
    if (std::fabs(x) < 0x1p-12f) return x;
    return static_cast<float>(detail::Atan(x));
}

// atan2 with the C library's answers for zeros and infinities.
inline float Atan2(float y, float x) {
    using namespace detail;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (y == 0) return std::signbit(x) ? std::copysign(static_cast<float>(kPi), y) : y;
    if (x == 0) return std::copysign(static_cast<float>(kPiO2), y);
    if (std::isinf(x)) {
        if (std::isinf(y)) return std::copysign(static_cast<float>(x > 0 ? kPiO4 : 3 * kPiO4), y);
        return x > 0 ? std::copysign(0.0f, y) : std::copysign(static_cast<float>(kPi), y);
    }
    if (std::isinf(y)) return std::copysign(static_cast<float>(kPiO2), y);
    double t = detail::Atan(std::fabs(static_cast<double>(y)) / std::fabs(static_cast<double>(x)));
    if (x < 0) t = kPi - t;
    return static_cast<float>(y < 0 ? -t : t);
}

inline float Asin(float xf) {
    const double x = xf;
    if (std::isnan(x) || std::fabs(x) > 1) return std::nanf("");
    if (std::fabs(x) < 0x1p-12) return xf;
    if (std::fabs(x) == 1) return static_cast<float>(x * detail::kPiO2);
    return static_cast<float>(detail::Atan(x / std::sqrt(1 - x * x)));  // x * x and 1 - x * x are exact
}

inline float Acos(float xf) {
    const double x = xf;
    if (std::isnan(x) || std::fabs(x) > 1) return std::nanf("");
    if (x == 1) return 0;
    if (x == 0) return static_cast<float>(detail::kPiO2);
    const double t = detail::Atan(std::sqrt(1 - x * x) / std::fabs(x));
    return static_cast<float>(x > 0 ? t : detail::kPi - t);
}

inline float Exp(float x) {
    if (std::isnan(x)) return x;
    if (x > 89) return HUGE_VALF;
    if (x < -104) return 0;
    return static_cast<float>(detail::Exp(x));
}

inline float Log(float x) {
    if (std::isnan(x) || x < 0) return std::nanf("");
    if (x == 0) return -HUGE_VALF;
    if (std::isinf(x)) return x;
    return static_cast<float>(detail::Log(x));
}

inline float Log2(float x) {
    if (std::isnan(x) || x < 0) return std::nanf("");
    if (x == 0) return -HUGE_VALF;
    if (std::isinf(x)) return x;
    double l2 = 0;
    detail::Log(x, &l2);
    return static_cast<float>(l2);
}

inline float Log10(float x) {
    if (std::isnan(x) || x < 0) return std::nanf("");
    if (x == 0) return -HUGE_VALF;
    if (std::isinf(x)) return x;
    return static_cast<float>(detail::Log(x) / detail::kLn10);
}

// pow with the C library's answers for the special cases (zeros, ones, infinities, a negative
// base with a whole exponent).
inline float Pow(float xf, float yf) {
    const double x = xf, y = yf;
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return xf + yf;
    const bool oddWhole = detail::IsOddWhole(y);
    if (x == 0) {
        if (y < 0) return oddWhole ? std::copysign(HUGE_VALF, xf) : HUGE_VALF;
        return oddWhole ? xf : 0.0f;
    }
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax == 1) return 1;
        return (ax > 1) == (y > 0) ? HUGE_VALF : 0.0f;
    }
    if (std::isinf(x)) {
        const float magnitude = y > 0 ? HUGE_VALF : 0.0f;
        return x < 0 && oddWhole ? -magnitude : magnitude;
    }
    if (x < 0 && std::floor(y) != y) return std::nanf("");
    const double t = y * detail::Log(ax);
    const double v = t > 89 ? HUGE_VAL : t < -104 ? 0.0 : detail::Exp(t);
    return static_cast<float>(x < 0 && oddWhole ? -v : v);
}

}  // namespace engine::SimMath

#endif  // PA_SIM_MATH_H
