#pragma once
// Colour science for telling player colours apart: sRGB to CIELAB (D65), the CIEDE2000 colour
// difference (Sharma, Wu and Dalal 2005), and the simulation of a dichromat's view with the
// matrices of Machado, Oliveira and Fernandes 2009 at severity 1.0, applied in linear RGB.
#include <vector>

#include "engine/core/Color.h"

namespace ColorVision {

enum class Deficiency { None, Protan, Deutan, Tritan };

// Two player colours, or one and the floor, are told apart at a glance from this CIEDE2000
// difference on: every palette of the theme keeps it in the vision it is shown to (the palette
// in play to normal vision; the red-green one also under protan and deutan simulation, the
// blue-yellow one under tritan simulation). Around 10 is a difference seen side by side; the
// balls and trails are small and moving, so half again more.
constexpr double kDistinctDifference = 15.0;

struct Lab {
    double L = 0, a = 0, b = 0;
};

// An sRGB colour (each channel 0 to 1, alpha ignored) in CIELAB under D65.
Lab ToLab(const engine::Color& srgb);
// The CIEDE2000 difference of two CIELAB colours (kL = kC = kH = 1).
double DeltaE2000(const Lab& x, const Lab& y);
// How `srgb` looks with the deficiency (None: as it is); clamped to the sRGB gamut.
engine::Color Simulate(const engine::Color& srgb, Deficiency deficiency);
// The CIEDE2000 difference of two sRGB colours as seen with the deficiency.
double Difference(const engine::Color& x, const engine::Color& y, Deficiency deficiency);

// The least difference, seen with any of `deficiencies`, between two of `colors` or between one
// of them and `background`; which pair it is, as indexes into `colors` (second = -1: the
// background).
struct Closest {
    double difference = 0;
    int first = -1, second = -1;
    Deficiency deficiency = Deficiency::None;
};
Closest ClosestPair(const std::vector<engine::Color>& colors, const engine::Color& background,
                    const std::vector<Deficiency>& deficiencies);

}  // namespace ColorVision
