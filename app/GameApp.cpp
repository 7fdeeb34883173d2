#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/BenchmarkReport.h"
#include "app/LevelChoice.h"
#include "app/ReplaySession.h"
#include "app/Screenshots.h"

#include "app/StopSignals.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/scene/AutoPlayer.h"
#include "game/scene/GameScene.h"

namespace {

using Clock = std::chrono::steady_clock;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

struct GameApp::State {
    std::unique_ptr<engine::EngineContext> ctx;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::FrameLoop> loop;
    GameScene* game = nullptr;
    bool headless = false;
    bool autoplay = false;
    std::unique_ptr<Screenshots> shots;
    BenchmarkReport bench;
    std::unique_ptr<ReplaySession> replay;  // --record or --replay
};

GameApp::GameApp(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {}
GameApp::~GameApp() = default;

int GameApp::Run() {
    State& s = *state_;
    RegisterGameComponents();
    std::string replayError;
    if (!options_.replayFile.empty()) s.replay = ReplaySession::OpenPlayback(options_, replayError);
    else if (!options_.recordFile.empty()) s.replay = ReplaySession::OpenRecording(options_, replayError);
    if (!replayError.empty()) {
        std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
        return 2;
    }
    const bool replaying = s.replay && s.replay->playing();
    uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
    s.ctx = std::make_unique<engine::EngineContext>(seed);
    engine::EngineContext& ctx = *s.ctx;
    bool ok = true;
    ctx.log.SetLevel(engine::Log::ParseLevel(options_.logLevel, &ok));
    ctx.log.SetRecordLimit(2000);
    ctx.screen.SetWindowSize(options_.width, options_.height);
    ctx.screen.SetResolution(options_.width, options_.height, options_.fullscreen);

    s.headless = options_.headless || !HasDisplay();
    if (!s.headless) {
        s.backend = engine::Backend::CreateDesktop(options_.width, options_.height, options_.fullscreen, "Paint Arena");
        if (!s.backend) {
            ctx.log.Info("No window could be opened; running the headless autoplay demo instead");
            s.headless = true;
        }
    }
    if (s.headless) s.backend = engine::Backend::CreateHeadless(options_.width, options_.height);
    if (!s.backend || !s.backend->Install(ctx)) {
        ctx.log.Error("The graphics device could not be started");
        return 1;
    }
    s.autoplay = replaying ? options_.autoplay : options_.autoplay || s.headless;
    if (s.replay && !s.replay->Start(ctx, seed, s.autoplay, replayError)) {
        std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
        return 2;
    }
    if (!options_.screenshotDir.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options_.screenshotDir, failed);
        if (failed) ctx.log.Error("The screenshot folder " + options_.screenshotDir + " cannot be made: " + failed.message());
    }
    s.shots = std::make_unique<Screenshots>(options_.screenshotDir);

    // The scene is built with its hooks held back so that autoplay is set before the scene
    // entry wakes and builds the first level.
    engine::DataError error;
    ctx.scene().SetHooksSuspended(true);
    engine::SceneObject* root = engine::DataLoader::LoadIntoScene("scene", nullptr, &error);
    ctx.scene().SetHooksSuspended(false);
    if (!root) {
        // The loader has logged the fault with its file and place.
        ctx.log.Error("The scene could not be loaded; nothing to play");
        return 1;
    }
    s.game = root->GetComponentInChildren<GameScene>(true);
    if (!s.game) {
        ctx.log.Error("The scene has no GameScene");
        return 1;
    }
    if (options_.level > 0 && !ChooseLevel(*s.game, options_.level, replayError)) {
        ctx.log.Error(replayError);
        return 2;
    }
    s.game->SetUserAutoplay(s.autoplay);
    s.game->SetMutedForRun(options_.mute);
    // A replay's touches, the scripted ones of autoplay among them, come from its file.
    if (s.autoplay && !replaying) {
        // Autoplay dismisses each result list with a touch once it may be.
        s.game->sceneObject().AddComponent<AutoPlayer>()->SetGame(s.game);
    }
    ctx.scene().WakeTree(*root);
    s.loop = std::make_unique<engine::FrameLoop>(ctx);
    ctx.log.Info(std::string("paint-arena ") + PA_VERSION + ", seed " + std::to_string(seed) +
                 (s.headless                  ? ", headless"
                  : s.backend->isFullScreen() ? ", full screen " + std::to_string(ctx.screen.windowWidth) + "x" +
                                                    std::to_string(ctx.screen.windowHeight)
                                              : ", windowed") +
                 (s.autoplay ? ", autoplay" : ""));

    engine::RenderSystem& render = ctx.render();
    const IGameStatus& status = *s.game;
    const float fixedFrame = 1.0f / 60.0f;
    auto last = Clock::now();
    s.bench.Start();
    int lastLevels = 0;
    int exitCode = 0;
    if (s.headless) StopSignals::Install();

    while (!s.backend->quitRequested()) {
        if (int signal = StopSignals::Received()) {
            exitCode = StopSignals::ExitCode(signal);
            break;
        }
        // Headless runs draw the arena and the UI only when a screenshot is due.
        const bool shotDue = s.shots->BeginFrame(status, ctx.time.time);
        const bool hookScreen = hooks_.screenWanted && hooks_.screenWanted(*s.game);
        if (s.headless) render.SetScreenDrawEnabled(shotDue || hookScreen);

        auto frameStart = Clock::now();
        float replayDt = 0;
        double replayClock = 0;
        if (replaying) {
            if (!s.replay->NextFrame(replayDt, replayClock)) break;
            s.loop->RunFrame(replayDt, replayClock);
        } else if (s.headless) {
            s.loop->RunFrame(fixedFrame);
        } else {
            double dt = std::chrono::duration<double>(frameStart - last).count();
            last = frameStart;
            s.loop->RunFrame(static_cast<float>(std::min(dt, 0.25)), s.backend->wallClockSeconds());
        }
        if (s.replay && !replaying) s.replay->EndFrame(static_cast<float>(ctx.time.unscaledDeltaTime),
                                                       ctx.time.realtimeSinceStartup);
        if (hooks_.afterFrame && !hooks_.afterFrame(*s.game)) break;
        auto frameEnd = Clock::now();
        if (options_.benchmark)
            s.bench.AddFrame(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count() -
                                 s.backend->lastPacingWaitSeconds() * 1000.0,
                             status.isPlayingLevel());

        s.shots->EndFrame(render, ctx.log, ctx.time.time);

        if (status.levelsEnded() != lastLevels) {
            lastLevels = status.levelsEnded();
            if (options_.benchmark) s.bench.LevelEnded();
            if (options_.levels > 0 && lastLevels >= options_.levels) break;
        }
        // Nothing can be played: headless runs end with an error; a window keeps the message on
        // screen until it is closed.
        if (status.nothingToPlay() && s.headless) {
            exitCode = 1;
            break;
        }
        if (!s.headless) s.backend->SetTargetFrameRate(status.targetFrameRate());
    }

    if (options_.benchmark) s.bench.Print(ctx.time.time);
    if (s.replay && !s.replay->Finish(replayError)) std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
    s.ctx->Shutdown();
    return exitCode;
}
