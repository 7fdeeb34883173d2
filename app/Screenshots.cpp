#include "app/Screenshots.h"

#include <cstdio>

#include "engine/render/RenderSystem.h"
#include "game/scene/IGameStatus.h"

namespace {
constexpr double kPlayShotPeriod = 5;     // seconds of game time between play-field pictures
constexpr double kResultShotDelay = 0.9;  // the list has faded in by then
}  // namespace

bool Screenshots::BeginFrame(const IGameStatus& game, double time) {
    resultShown_ = game.resultListShown();
    due_ = false;
    if (!enabled()) return false;
    if (resultShown_ && !resultShot_ && resultShownAt_ >= 0 && time - resultShownAt_ > kResultShotDelay)
        due_ = true;
    if (!resultShown_ && game.isPlayingLevel() && time >= nextShotAt_) due_ = true;
    return due_;
}

void Screenshots::EndFrame(engine::RenderSystem& render, double time) {
    if (due_) {
        char name[64];
        if (resultShown_) {
            std::snprintf(name, sizeof name, "/result-%03d.png", index_++);
            resultShot_ = true;
        } else {
            std::snprintf(name, sizeof name, "/play-%03d.png", index_++);
            nextShotAt_ = time + kPlayShotPeriod;
        }
        // The renderer has logged the fault with the file's path.
        if (!render.SaveScreenshot(dir_ + name)) ++failures_;
    }
    if (resultShown_ && resultShownAt_ < 0) resultShownAt_ = time;
    if (!resultShown_) {
        resultShownAt_ = -1;
        resultShot_ = false;
    }
}
