#pragma once
// A whole game on the real scene, physics, renderer and data, headless, with a level list
// chosen by the test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "game/rules/LevelModel.h"

class GameScene;
class Presenter;
class ViewController;
class PlayerView;

struct GameRun {
    std::unique_ptr<engine::Backend> backend;  // outlives the context
    std::unique_ptr<engine::EngineContext> ctx;
    std::unique_ptr<engine::FrameLoop> loop;
    GameScene* game = nullptr;
    // For the run only, set before Start: a Theme::ColorBlindMode (-1: as stored) and reduced motion.
    int colorBlind = -1;
    bool reducedMotion = false;
    // Set before Start: the player's progress is read and stored (a person's run), and the run
    // opens on the title card.
    bool keepProgress = false;
    bool titleCard = false;
    ViewController* vc = nullptr;

    // Loads the real scene with the given levels (none: the level list of the data files);
    // autoplay plays the user's ball and dismisses the result lists.
    bool Start(uint64_t seed, std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> levels,
               bool autoplay = true, int width = 540, int height = 960);
    Presenter* presenter() const;
    // Runs frames until `levels` levels have ended or `maxSeconds` of game time have passed.
    bool RunLevels(int levels, float maxSeconds);
    std::vector<std::string> Log() const { return ctx->log.Texts(); }
    // Runs frames until `done` or `seconds` of game time have passed; whether `done` came true.
    bool RunUntil(float seconds, const std::function<bool()>& done);
    // A level is being played: set up, started, and its time not up.
    bool Playing() const;
    // The user's ball of the current level, or null.
    PlayerView* UserBall() const;
};

std::shared_ptr<Tessel::Scripts::Models::ILevelModel> Level(const std::string& layout, int players,
                                                            bool randomUser, int seconds);
