/*
 * Measures how far apart colours look, also to viewers with a colour vision deficiency. Simulate
 * applies the deficiency in linear RGB, ToLab converts the result to CIE Lab, and DeltaE2000 gives
 * the distance. Difference chains the three for one pair, and ClosestPair runs it over a whole
 * palette and its background to find the weakest contrast. Nothing is kept between calls.
 */
#include "game/rules/ColorVision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ColorVision {

namespace {

constexpr double kPi = std::numbers::pi;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Encoded(double c) {
    // The matrices have negative entries, so a simulated channel can fall outside 0 to 1.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

using Matrix = double[3][3];
// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix kProtan = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr Matrix kDeutan = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kTritan = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

double Degrees(double radians) {
    double d = radians * 180.0 / kPi;
    // atan2 gives -180 to 180 degrees, while the hue formulas below expect 0 to 360: -90 becomes
    // 270.
    return d < 0 ? d + 360.0 : d;
}
double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace

Lab ToLab(const engine::Color& srgb) {
    const double r = Linear(srgb.r), g = Linear(srgb.g), b = Linear(srgb.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    auto f = [](double t) {
        // The straight line takes over from the cube root near black; the two meet at e, where
        // both give 24 / 116.
        constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
        return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
    };
    // Divides by the D65 white point, so that white comes out at L 100 with a and b near 0.
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double pow25 = std::pow(25.0, 7.0);
    // Stretches the a axis for colours near grey: g is 0.5 at zero chroma and tends to 0 for vivid
    // colours.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + pow25)));
    const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    const double c1p = std::hypot(a1, x.b), c2p = std::hypot(a2, y.b);
    // A grey has no hue; 0 stands in for it and the steps below treat that case apart.
    const double h1 = c1p == 0 ? 0 : Degrees(std::atan2(x.b, a1));
    const double h2 = c2p == 0 ? 0 : Degrees(std::atan2(y.b, a2));

    const double dL = y.L - x.L, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));

    const double lMean = (x.L + y.L) / 2.0, cMeanP = (c1p + c2p) / 2.0;
    double hMean = h1 + h2;
    // The mean hue must lie on the short arc too: 350 and 10 average to 0, not 180. If one colour
    // is grey, its hue is 0 and the plain sum is already the other's hue.
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2.0;
        else if (h1 + h2 < 360)
            hMean = (h1 + h2 + 360) / 2.0;
        else
            hMean = (h1 + h2 - 360) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                     0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
    // Peaks at 30 degrees for a mean hue of 275 and fades on both sides, so the cross term rt
    // matters mainly among blues.
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + pow25));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    // Lightness differences count in full at a mean L of 50 and less towards black or white.
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cMeanP;
    const double sh = 1.0 + 0.015 * cMeanP * t;
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

engine::Color Simulate(const engine::Color& srgb, Deficiency deficiency) {
    const Matrix* m = deficiency == Deficiency::Protan   ? &kProtan
                      : deficiency == Deficiency::Deutan ? &kDeutan
                      : deficiency == Deficiency::Tritan ? &kTritan
                                                         : nullptr;
    // Other values of the deficiency return the colour exactly, without a rounding trip through
    // linear RGB.
    if (!m) return srgb;
    const double in[3] = {Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
    double out[3];
    // The rows of each matrix add up to 1 within rounding, so greys keep their colour.
    for (int i = 0; i < 3; ++i) out[i] = (*m)[i][0] * in[0] + (*m)[i][1] * in[1] + (*m)[i][2] * in[2];
    return {static_cast<float>(Encoded(out[0])), static_cast<float>(Encoded(out[1])),
            static_cast<float>(Encoded(out[2])), srgb.a};
}

double Difference(const engine::Color& x, const engine::Color& y, Deficiency deficiency) {
    return DeltaE2000(ToLab(Simulate(x, deficiency)), ToLab(Simulate(y, deficiency)));
}

Closest ClosestPair(const std::vector<engine::Color>& colors, const engine::Color& background,
                    const std::vector<Deficiency>& deficiencies) {
    Closest worst;
    // With no colours or no deficiencies nothing replaces this start value, and the caller gets an
    // infinite difference.
    worst.difference = INFINITY;
    for (Deficiency d : deficiencies)
        for (size_t i = 0; i < colors.size(); ++i) {
            auto note = [&](double diff, int second) {
                // The strict comparison keeps the first of equal pairs, in the order of the
                // deficiencies given.
                if (diff < worst.difference) worst = {diff, static_cast<int>(i), second, d};
            };
            // A second index of -1 stands for the background.
            note(Difference(colors[i], background, d), -1);
            // Starting after i visits each pair once: three colours make three pairs and three
            // background checks per deficiency.
            for (size_t j = i + 1; j < colors.size(); ++j)
                note(Difference(colors[i], colors[j], d), static_cast<int>(j));
        }
    return worst;
}

}  // namespace ColorVision
