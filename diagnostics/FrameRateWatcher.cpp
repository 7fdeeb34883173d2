/*
 * Keeps two smoothed frame times and runs a measurement on request that ends in at most one
 * resolution change. PrepareSetResolution clears the sums and starts a countdown, Update feeds it
 * the unscaled frame time, and ExecuteSetResolution evaluates the sums when the countdown ends or
 * when called directly. The size taken at construction gives the aspect ratio for the lower limits
 * and the size to restore.
 */
#include "diagnostics/FrameRateWatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/EngineContext.h"

namespace Marlow {

namespace {

// A float in its shortest round-trip fixed form: 60 -> "60", 60.5 -> "60.5". (Not to_chars:
// the web build's C++ library has no floating-point to_chars.)
std::string Plain(float v) {
    char buf[64];
    // Stops at the first number of decimals that reads back as the same float; if none does, the
    // text with 9 decimals stays.
    for (int digits = 0; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// Exact ceil(a * b / c) for positive whole numbers.
int CeilMulDiv(long long a, long long b, long long c) {
    // Adding c - 1 makes the integer division round up: 1366 * 432 / 768 is 768.375 and gives 769.
    return static_cast<int>((a * b + c - 1) / c);
}

}  // namespace

FrameRateWatcher::FrameRateWatcher() {
    auto& screen = engine::Ctx().screen;
    originalWidth = screen.width;
    originalHeight = screen.height;
}

void FrameRateWatcher::Update() {
    auto& time = engine::Ctx().time;
    const float dt = time.unscaledDeltaTime;
    // The old value's weight depends on elapsed time, not on the number of frames: one frame of
    // 1/30 s weighs as much as two of 1/60 s, each about 0.951.
    const float w = std::exp(-frameTimeK * 60.0f * dt);
    _frameTime = dt + (_frameTime - dt) * w;
    const float cdt = time.deltaTime;
    const float cw = std::exp(-frameTimeK * 60.0f * cdt);
    _clampedFrameTime = cdt + (_clampedFrameTime - cdt) * cw;
    if (setResolutionFrameTimer >= 1) UpdateSetResolution(dt);
}

void FrameRateWatcher::PrepareSetResolution(int autoExecutionFrameTimer) {
    logDeltaTimeSum = 0;
    deltaTimeFrames = 0;
    setResolutionFrameTimer = autoExecutionFrameTimer;
}

void FrameRateWatcher::UpdateSetResolution(float dt) {
    // Summing logarithms yields the geometric mean later, in which a single long frame counts for
    // less than in a plain average.
    logDeltaTimeSum += std::log(dt);
    deltaTimeFrames += 1;
    setResolutionFrameTimer -= 1;
    if (setResolutionFrameTimer <= 0) ExecuteSetResolution();
}

void FrameRateWatcher::ExecuteSetResolution() {
    // This return skips the reset at the end, so a direct call made too early lets the measurement
    // go on.
    if (deltaTimeFrames < 20) return;
    auto& ctx = engine::Ctx();
    const int W = ctx.screen.width;
    const int H = ctx.screen.height;
    if (W <= minimumSize || H <= minimumSize) return;

    const float avgDt = std::exp(logDeltaTimeSum / deltaTimeFrames);
    char avg[32];
    std::snprintf(avg, sizeof avg, "%.3f", avgDt);
    ctx.log.Info("ExecuteSetResolution: avgDt=" + std::string(avg) + " frames=" + Plain(deltaTimeFrames));

    if (avgDt >= 0.025f) {
        const int L = std::max(originalWidth, originalHeight);
        const int S = std::min(originalWidth, originalHeight);
        // 186624 is 432 squared, so this is the pixel count with 432 on the short side: 1920x1080
        // gives about 331776, which is 768x432.
        const float minPixels = std::ceil(static_cast<float>(L) / static_cast<float>(S) * 186624.0f);
        const float scale = std::max((1.0f / 60.0f) / avgDt, minPixels / static_cast<float>(W * H));
        if (scale < 1.0f) {
            // The scale applies to the pixel count, so each side takes its square root. With avgDt
            // 0.04 the scale is 0.417 and the factor 0.645, and 1920x1080 becomes 1240x698.
            const float f = std::sqrt(scale);
            const int w2 = static_cast<int>(std::ceil(f * static_cast<float>(W)));
            const int h2 = static_cast<int>(std::ceil(f * static_cast<float>(H)));
            if (w2 != W || h2 != H) {
                ctx.log.Info("\t" + std::to_string(W) + "x" + std::to_string(H) + " -> " +
                             std::to_string(w2) + "x" + std::to_string(h2));
                ctx.screen.SetResolution(w2, h2, true);
            }
        }
    }
    logDeltaTimeSum = 0;
    deltaTimeFrames = 0;
    setResolutionFrameTimer = 0;
}

void FrameRateWatcher::SetMinimumResolution() {
    auto& screen = engine::Ctx().screen;
    if (originalWidth <= 0 || originalHeight <= 0) return;
    if (originalWidth < originalHeight)
        screen.SetResolution(minimumSize, CeilMulDiv(originalHeight, minimumSize, originalWidth), true);
    else
        screen.SetResolution(CeilMulDiv(originalWidth, minimumSize, originalHeight), minimumSize, true);
}

void FrameRateWatcher::RestoreResolution() {
    engine::Ctx().screen.SetResolution(originalWidth, originalHeight, true);
}

}  // namespace Marlow
