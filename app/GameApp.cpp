#include "app/GameApp.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "app/BenchmarkReport.h"
#include "app/FramePacer.h"
#include "app/ReplaySession.h"
#include "app/Screenshots.h"
#include "app/StopSignals.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/platform/SystemLocale.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "game/scene/GameFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

struct GameApp::State {
    std::unique_ptr<engine::EngineContext> ctx;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::FrameLoop> loop;
    IGame* game = nullptr;
    bool headless = false;
    bool autoplay = false;
    std::unique_ptr<Screenshots> shots;
    BenchmarkReport bench;
    std::unique_ptr<ReplaySession> replay;        // --record or --replay
    std::unique_ptr<engine::WavWriter> audioOut;  // --audio-out
    bool replaying = false;
    // Every frame is 1/60 s of game time (headless runs always are); a window or a browser
    // is then paced by the wall clock, with catching up.
    bool fixedStep = false;
    FramePacer pacer;
    // the three steps
    int exitCode = 1;  // until Start succeeds
    bool started = false;
    bool finished = false;
    // Negative means there is no earlier frame to measure from, at the start and after a pause.
    double lastWallClock = -1;
    int lastLevels = 0;
};

GameApp::GameApp(Options options) : options_(std::move(options)), state_(std::make_unique<State>()) {}
// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares that type.
GameApp::~GameApp() = default;

bool GameApp::Start(const BackendFactory& makeBackend) {
    State& s = *state_;
    PrepareGame();
    std::string replayError;
    if (!options_.replayFile.empty())
        s.replay = ReplaySession::OpenPlayback(options_, replayError);
    else if (!options_.recordFile.empty())
        s.replay = ReplaySession::OpenRecording(options_, replayError);
    if (!replayError.empty()) {
        std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
        s.exitCode = 2;
        return false;
    }
    s.replaying = s.replay && s.replay->playing();
    const bool replaying = s.replaying;
    uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
    s.ctx = std::make_unique<engine::EngineContext>(seed);
    // The effects' small pitch and gain spread repeats with the seed, apart from the game's draws.
    s.ctx->audio().SeedVariation(seed);
    engine::EngineContext& ctx = *s.ctx;
    bool ok = true;
    ctx.log.SetLevel(engine::Log::ParseLevel(options_.logLevel, &ok));
    ctx.log.SetRecordLimit(2000);
    ctx.screen.SetWindowSize(options_.width, options_.height);
    ctx.screen.SetResolution(options_.width, options_.height, options_.fullscreen);

    s.backend = makeBackend();
    if (!s.backend || !s.backend->Install(ctx)) {
        ctx.log.Error("The graphics device could not be started");
        return false;
    }
    s.headless = s.backend->isHeadless();
    // A silent output takes the mixer's commands and mixes nothing; what the game plays, and
    // every draw of its generators, stays as it is.
    if (options_.unheard && options_.audioOut.empty()) ctx.audio().SetOutput(nullptr, ctx.log);
    s.autoplay = replaying ? options_.autoplay : options_.autoplay || s.headless;
    // A seeded autoplay game plays the same everywhere: frames of the headless length.
    s.fixedStep = !s.headless && !replaying && (options_.fixedStep || (options_.seed && s.autoplay));
    if (s.replay && !s.replay->Start(ctx, seed, s.autoplay, replayError)) {
        std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
        s.exitCode = 2;
        return false;
    }
    if (!options_.audioOut.empty()) {
        std::string error;
        s.audioOut = std::make_unique<engine::WavWriter>();
        if (!s.audioOut->Open(options_.audioOut, ctx.audio().mixer().sampleRate(), error) ||
            !ctx.audio().output().SetSink(s.audioOut.get())) {
            if (error.empty())
                error = options_.audioOut + ": the " + ctx.audio().output().name() +
                        " sound output cannot be recorded";
            std::fprintf(stderr, "paint-arena: --audio-out %s\n", error.c_str());
            s.audioOut.reset();
            s.exitCode = 2;
            return false;
        }
    }
    if (s.replay && !s.replay->cutOff().empty())
        std::fprintf(stderr, "paint-arena: the replay %s is cut off at %s; it plays its %d whole frames\n",
                     options_.replayFile.c_str(), s.replay->cutOff().c_str(), s.replay->frameCount());
    if (!options_.screenshotDir.empty()) {
        // A folder the pictures cannot go into fails the run before it is played.
        std::error_code failed;
        std::filesystem::create_directories(options_.screenshotDir, failed);
        std::string why = failed ? failed.message() : "";
        if (!failed && ::access(options_.screenshotDir.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
        if (!why.empty()) {
            ctx.log.Error("The screenshot folder " + options_.screenshotDir + " cannot be written: " + why);
            s.exitCode = 2;
            return false;
        }
    }
    s.shots = std::make_unique<Screenshots>(options_.screenshotDir);

    // Every shader is built before the scene: one that does not build stops the run here, in
    // every mode, not only when something is first drawn with it.
    if (std::vector<std::string> shaderErrors; !engine::Shader::FindAll(shaderErrors)) {
        for (const std::string& e : shaderErrors) ctx.log.Error(e);
        ctx.log.Error("The scene could not be loaded; nothing to play");
        return false;
    }
    GameOptions game;
    game.autoplay = s.autoplay;
    game.colourBlind = options_.colourBlind;
    game.reducedMotion = options_.reducedMotion;
    game.language = options_.language;
    game.systemLocale = engine::SystemLocaleName();
    // A replay's touches, the scripted ones of autoplay among them, come from its file.
    game.scriptedTouches = !replaying;
    game.mute = options_.mute;
    game.level = options_.level;
    // Only a person playing keeps progress and opens on the title card. A seed means a run to be
    // repeated (a test's, a demo's), and a recording or a replay must play the same from its
    // first frame.
    game.keepProgress = !s.headless && !s.autoplay && !s.replay && !options_.seed;
    game.titleCard = game.keepProgress;
    GameStart made = StartGame(game);
    if (!made.game) {
        if (made.exitCode == 2) s.exitCode = 2;
        return false;
    }
    s.game = made.game;
    s.loop = std::make_unique<engine::FrameLoop>(ctx);
    ctx.log.Info(std::string("paint-arena ") + PA_VERSION + ", seed " + std::to_string(seed) +
                 (s.headless                  ? ", headless"
                  : s.backend->isFullScreen() ? ", full screen " + std::to_string(ctx.screen.windowWidth) +
                                                    "x" + std::to_string(ctx.screen.windowHeight)
                                              : ", windowed") +
                 (s.autoplay ? ", autoplay" : "") + (s.fixedStep ? ", fixed step" : ""));

    s.bench.Start();
    StopSignals::Install(!s.headless);
    s.started = true;
    s.exitCode = 0;
    return true;
}

bool GameApp::Frame() {
    State& s = *state_;
    if (!s.started || s.finished || s.backend->quitRequested()) return false;
    if (s.backend->isPaused()) {
        // Nothing runs and the wall clock stands still: no burst of frames on return.
        s.lastWallClock = -1;
        s.pacer.Reset();
        return true;
    }
    if (int signal = StopSignals::Received()) {
        s.exitCode = StopSignals::ExitCode(signal);
        return false;
    }
    // Frames of a set length (fixed step, or a replay's recorded ones) in a window or a
    // browser: as many as the wall clock asks for, the screen drawn for the last of them.
    if (!s.headless && (s.fixedStep || s.replaying)) {
        const double fixedFrame = 1.0 / 60.0;
        const int due = s.pacer.FramesDue(s.backend->wallClockSeconds(), [&](int k) {
            if (!s.replaying) return fixedFrame;
            float dt = 0;
            return s.replay->PeekDeltaTime(k, dt) ? static_cast<double>(dt) : fixedFrame;
        });
        for (int i = 0; i < due; ++i)
            if (!GameFrame(i + 1 == due)) return false;
        return true;
    }
    return GameFrame(true);
}

bool GameApp::GameFrame(bool drawScreen) {
    State& s = *state_;
    engine::EngineContext& ctx = *s.ctx;
    engine::RenderSystem& render = ctx.render();
    const IGameStatus& status = *s.game;
    const float fixedFrame = 1.0f / 60.0f;
    std::string replayError;
    const bool replaying = s.replaying;
    {
        // Headless runs draw the arena and the UI only when a screenshot is due; a window
        // that catches up draws only the last frame it runs.
        const bool shotDue = s.shots->BeginFrame(status, ctx.time.time);
        const bool hookScreen = hooks_.screenWanted && hooks_.screenWanted(*s.game);
        if (s.headless)
            render.SetScreenDrawEnabled(shotDue || hookScreen);
        else
            render.SetScreenDrawEnabled(drawScreen || shotDue || hookScreen);

        const double cpuStart = options_.benchmark ? BenchmarkReport::ThreadCpuMs() : -1;
        auto frameStart = Clock::now();
        float replayDt = 0;
        double replayClock = 0;
        if (replaying) {
            if (!s.replay->NextFrame(replayDt, replayClock)) return false;
            s.loop->RunFrame(replayDt, replayClock);
        } else if (s.headless || s.fixedStep) {
            s.loop->RunFrame(fixedFrame);
        } else {
            double now = s.backend->wallClockSeconds();
            double dt = s.lastWallClock < 0 ? fixedFrame : now - s.lastWallClock;
            s.lastWallClock = now;
            s.loop->RunFrame(static_cast<float>(std::min(dt, 0.25)), now);
        }
        if (s.replay && !replaying &&
            !s.replay->EndFrame(static_cast<float>(ctx.time.unscaledDeltaTime), ctx.time.realtimeSinceStartup,
                                status.stateCheck(), replayError)) {
            // The recording cannot go on: the run stops here rather than play on unrecorded.
            std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
            s.exitCode = 1;
            return false;
        }
        if (replaying) {
            std::string desync, paintOnly;
            const bool same = s.replay->CheckState(status.stateCheck(), desync, paintOnly);
            if (!paintOnly.empty()) ctx.log.Info(paintOnly);  // a note: another rasteriser, not a fault
            if (!same) {
                ctx.log.Error(desync);
                s.exitCode = 3;
                return false;
            }
        }
        if (hooks_.afterFrame && !hooks_.afterFrame(*s.game)) return false;
        auto frameEnd = Clock::now();
        if (options_.benchmark) {
            // The pacing wait sleeps, so it costs no CPU time and needs no taking off.
            const double cpuEnd = cpuStart >= 0 ? BenchmarkReport::ThreadCpuMs() : -1;
            s.bench.AddFrame(std::chrono::duration<double, std::milli>(frameEnd - frameStart).count() -
                                 s.backend->lastPacingWaitSeconds() * 1000.0,
                             cpuEnd >= 0 ? cpuEnd - cpuStart : -1, status.isPlayingLevel());
        }

        s.shots->EndFrame(render, ctx.time.time);

        if (status.levelsEnded() != s.lastLevels) {
            s.lastLevels = status.levelsEnded();
            if (options_.benchmark) s.bench.LevelEnded();
            if (options_.levels > 0 && s.lastLevels >= options_.levels) return false;
        }
        // Nothing can be played: headless runs end with an error; a window keeps the message on
        // screen until it is closed.
        if (status.nothingToPlay() && s.headless) {
            s.exitCode = 1;
            return false;
        }
        if (!s.headless) s.backend->SetTargetFrameRate(status.targetFrameRate());
    }
    return true;
}

int GameApp::Finish() {
    State& s = *state_;
    if (!s.started || s.finished) return s.exitCode;
    s.finished = true;
    engine::EngineContext& ctx = *s.ctx;
    std::string replayError;
    if (options_.benchmark) s.bench.Print(ctx.time.time);
    auto failed = [&s] {
        if (s.exitCode == 0) s.exitCode = 1;
    };
    if (s.replay && !s.replay->Finish(replayError)) {
        std::fprintf(stderr, "paint-arena: %s\n", replayError.c_str());
        failed();
    }
    if (s.shots->failures() > 0) {
        std::fprintf(stderr, "paint-arena: %d screenshots could not be written to %s\n", s.shots->failures(),
                     options_.screenshotDir.c_str());
        failed();
    }
    // A settings change that could not be stored was logged when it was made; the run's end says
    // so again and fails.
    if (s.game) {
        const std::string notStored = s.game->settingsNotStored();
        if (!notStored.empty()) {
            std::fprintf(stderr, "paint-arena: %s\n", notStored.c_str());
            failed();
        }
    }
    if (s.audioOut) {
        ctx.audio().output().Advance(0);  // what the device mixed since the last frame
        ctx.audio().output().SetSink(nullptr);
        if (std::string error; !s.audioOut->Close(error)) {
            std::fprintf(stderr, "paint-arena: %s\n", error.c_str());
            failed();
        }
    }
    s.ctx->Shutdown();
    return s.exitCode;
}
