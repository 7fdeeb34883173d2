#include "app/GameApp.h"

#include "app/LevelChoice.h"
#include "app/ReplaySession.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "app/StopSignals.h"
#include "diagnostics/FrameTimeHistogram.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/presentation/Presenter.h"
#include "game/scene/AutoPlayer.h"
#include "game/rules/GameRule.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/ResultView.h"

namespace {

using Clock = std::chrono::steady_clock;

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long CurrentRssKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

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
    double resultShownAt = -1;
    // screenshots
    double nextShotAt = 2;
    int shotIndex = 0;
    bool resultShot = false;
    // benchmark: fixed memory however long the run
    Marlow::FrameTimeHistogram frameMs;
    long rssAfterFirst = 0, rssAfterTenth = 0, rssAfterLast = 0;
    int levelsMeasured = 0;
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
        auto* autoPlayer = s.game->sceneObject().AddComponent<AutoPlayer>();
        autoPlayer->SetViewController(root->GetComponentInChildren<ViewController>(true));
    }
    ctx.scene().WakeTree(*root);
    s.loop = std::make_unique<engine::FrameLoop>(ctx);
    ctx.log.Info(std::string("paint-arena ") + PA_VERSION + ", seed " + std::to_string(seed) +
                 (s.headless                  ? ", headless"
                  : s.backend->isFullScreen() ? ", full screen " + std::to_string(ctx.screen.windowWidth) + "x" +
                                                    std::to_string(ctx.screen.windowHeight)
                                              : ", windowed") +
                 (s.autoplay ? ", autoplay" : ""));

    engine::RenderSystem* render = &ctx.render();
    const float fixedFrame = 1.0f / 60.0f;
    auto wallStart = Clock::now();
    auto last = wallStart;
    int lastLevels = 0;
    int exitCode = 0;
    if (s.headless) StopSignals::Install();

    while (!s.backend->quitRequested()) {
        if (int signal = StopSignals::Received()) {
            exitCode = StopSignals::ExitCode(signal);
            break;
        }
        Presenter* presenter = s.game->presenter();
        ViewController* vc = presenter ? ctx.scene().FindComponent<ViewController>() : nullptr;
        bool resultShown = vc && vc->uiViews().resultView()->sceneObject().activeInHierarchy();

        // Headless runs draw the arena and the UI only when a screenshot is due.
        bool shotDue = false;
        if (!options_.screenshotDir.empty()) {
            if (resultShown && !s.resultShot && s.resultShownAt >= 0 && ctx.time.time - s.resultShownAt > 0.9) shotDue = true;
            if (!resultShown && s.game->rule() && s.game->rule()->isPlayingLevel() && ctx.time.time >= s.nextShotAt)
                shotDue = true;
        }
        const bool hookScreen = hooks_.screenWanted && hooks_.screenWanted(*s.game);
        if (render && s.headless) render->SetScreenDrawEnabled(shotDue || hookScreen);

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
        if (hooks_.afterFrame) hooks_.afterFrame(*s.game);
        auto frameEnd = Clock::now();
        if (options_.benchmark) s.frameMs.Add(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());

        if (shotDue && render) {
            char name[64];
            if (resultShown) {
                std::snprintf(name, sizeof name, "/result-%03d.png", s.shotIndex++);
                s.resultShot = true;
            } else {
                std::snprintf(name, sizeof name, "/play-%03d.png", s.shotIndex++);
                s.nextShotAt = ctx.time.time + 5;
            }
            if (!render->SaveScreenshot(options_.screenshotDir + name))
                ctx.log.Error(std::string("Could not write the screenshot ") + name);
        }

        if (resultShown && s.resultShownAt < 0) s.resultShownAt = ctx.time.time;
        if (!resultShown) {
            s.resultShownAt = -1;
            s.resultShot = false;
        }

        if (presenter && presenter->levelsEnded() != lastLevels) {
            lastLevels = presenter->levelsEnded();
            if (options_.benchmark) {
                long rss = CurrentRssKb();
                if (++s.levelsMeasured == 1) s.rssAfterFirst = rss;
                if (s.levelsMeasured == 10) s.rssAfterTenth = rss;
                s.rssAfterLast = rss;
            }
            if (options_.levels > 0 && lastLevels >= options_.levels) break;
        }
        // Nothing can be played: headless runs end with an error; a window keeps the message on
        // screen until it is closed.
        if (s.game->nothingToPlay() && s.headless) {
            exitCode = 1;
            break;
        }
        if (!s.headless) s.backend->SetTargetFrameRate(ctx.time.targetFrameRate);
    }

    if (options_.benchmark) {
        double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        std::printf("benchmark: frames %llu, simulated %.1f s, wall %.2f s, %.1f x real time\n",
                    static_cast<unsigned long long>(s.frameMs.count()), ctx.time.time, wall,
                    wall > 0 ? ctx.time.time / wall : 0.0);
        std::printf("benchmark: frame time p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                    s.frameMs.Percentile(50), s.frameMs.Percentile(90), s.frameMs.Percentile(99),
                    s.frameMs.Percentile(100));
        std::printf("benchmark: peak resident memory %.1f MiB\n", PeakRssKb() / 1024.0);
        // Resident memory after the first level, after ten (more than one pass through the level
        // list) and after the last: flat from the tenth on means nothing grows level by level.
        if (s.levelsMeasured > 0) {
            std::printf("benchmark: resident memory after level 1: %.1f MiB", s.rssAfterFirst / 1024.0);
            if (s.levelsMeasured >= 10) std::printf(", after level 10: %.1f MiB", s.rssAfterTenth / 1024.0);
            std::printf(", after level %d: %.1f MiB\n", s.levelsMeasured, s.rssAfterLast / 1024.0);
        }
    }
    if (s.replay && !s.replay->Finish(replayError)) std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
    s.ctx->Shutdown();
    return exitCode;
}
