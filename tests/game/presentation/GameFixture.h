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
class ScreenDrawing;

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

    // How often the arena and the UI are drawn onto the screen. Drawing at phone sizes on the
    // software rasteriser is most of what a test of a whole game costs, and only the tests that
    // read the screen need its pictures; the rest draw every 15th frame, which still runs the
    // drawing of every state they go through (under the sanitizers too). The paint is drawn
    // every frame whatever this says, and drawing never changes the game.
    enum class ScreenDraws { EveryFrame, Sometimes, Never };
    // Set before or after Start; Never draws as a headless game does.
    void SetScreenDraws(ScreenDraws draws);
    // The next frame draws the screen whatever SetScreenDraws says (for a picture taken after it).
    void DrawNextFrame();
    ScreenDraws screenDraws = ScreenDraws::Sometimes;
    ScreenDrawing* drawing = nullptr;  // attached to ctx by Start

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
