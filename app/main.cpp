// Interim entry point: plays the level loop headless with the real rules and a console
// presentation that logs what happens, until the rendered game replaces it.
//   paint-arena [--levels N] [--seed N] [--headless]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ConsolePresenter.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelModel.h"
#include "kit/GameCycles/GameCycle.h"
#include "kit/Utils/StepRoutineDelegator.h"

namespace {

using Tessel::Scripts::GameCycles::GameCycle;

// Forwards the frame loop's callbacks to the level loop.
class CycleHost : public engine::Component {
public:
    GameCycle* cycle = nullptr;
    void Update() override { cycle->ManualUpdate(); }
    void FixedUpdate() override { cycle->ManualFixedUpdate(); }
    void LateUpdate() override { cycle->ManualLateUpdate(); }
};

bool ParseCount(const char* text, long long min, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < min) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long long levels = 3, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--levels" || arg == "--seed") && i + 1 < argc) {
            long long& target = arg == "--levels" ? levels : seed;
            if (!ParseCount(argv[++i], 0, target)) {
                std::fprintf(stderr, "paint-arena: %s needs a whole number of 0 or more, got \"%s\"\n", arg.c_str(), argv[i]);
                return 2;
            }
        } else if (arg == "--headless") {
            // Always headless for now.
        } else {
            std::fprintf(stderr, "paint-arena: unknown or incomplete argument \"%s\"\n"
                                 "usage: paint-arena [--levels N] [--seed N] [--headless]\n", arg.c_str());
            return 2;
        }
    }

    engine::EngineContext ctx{static_cast<uint64_t>(seed)};
    ctx.log.SetMuted(true);
    ctx.log.SetSink([](const engine::LogLine& line) {
        std::printf("%s%s\n", line.level == engine::LogLevel::Error ? "ERROR: " : "", line.text.c_str());
    });
    engine::FrameLoop loop{ctx};

    {
        GameRule rule;
        ConsolePresenter presenter;
        // Stand-in level list until the level data is loaded from the assets.
        std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> models{
            std::make_shared<LevelModel>("Arena01", 3, false, 10),
            std::make_shared<LevelModel>("Arena02", 4, true, 15),
            std::make_shared<LevelModel>("Arena03", 6, true, 20),
        };
        GameCycle cycle(&rule, &presenter, models);

        auto* host = ctx.scene().CreateObject("GameCycleHost")->AddComponent<CycleHost>();
        host->cycle = &cycle;
        Tessel::Scripts::Utils::StepRoutineDelegator delegator(host);
        cycle.Initialize();
        if (levels > 0) delegator.Start(cycle.CoPlay());

        // Each level takes at most its time plus its ending; the cap only guards against a stall.
        const long long maxFrames = (levels + 1) * 60LL * 30;
        long long frames = 0;
        while (presenter.completedLevels() < levels && frames < maxFrames) {
            loop.RunFrame(1.0f / 60.0f);
            ++frames;
        }
        std::printf("Played %d level(s) in %lld frames (%.2f s of game time), seed %lld\n", presenter.completedLevels(),
                    frames, ctx.time.time, seed);
        const bool ok = presenter.completedLevels() >= levels;
        // Routines that hold the cycle, rules and presenter go before they do.
        ctx.Shutdown();
        if (!ok) {
            std::fprintf(stderr, "paint-arena: the level loop stalled\n");
            return 1;
        }
    }
    return 0;
}
