#pragma once
// The canvas's pixel size on the web: its CSS size times the device pixel ratio, scaled down
// where needed so that the shorter side stays at most near the 1080 px the game is tuned for
// (a 390x844 CSS px phone at ratio 3 would otherwise render 1170x2532). Never below one pixel
// per CSS px, never below 1x1.
#include <algorithm>
#include <cmath>

namespace engine {

struct CanvasPixels {
    int width = 1;
    int height = 1;
};

inline constexpr double kCanvasShortSideCap = 1080;

inline CanvasPixels CanvasPixelSize(double cssWidth, double cssHeight, double devicePixelRatio) {
    if (!(cssWidth > 0) || !(cssHeight > 0)) return {};
    double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    double shortSide = std::min(cssWidth, cssHeight);
    if (shortSide * ratio > kCanvasShortSideCap) ratio = std::max(1.0, kCanvasShortSideCap / shortSide);
    return {std::max(1, int(std::lround(cssWidth * ratio))),
            std::max(1, int(std::lround(cssHeight * ratio)))};
}

}  // namespace engine
