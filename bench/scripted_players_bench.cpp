// How a new player fares on the first levels: scripted players drive the user's ball with real
// drags through the platform's pointer queue, at a phone's size, one level record at a time over
// many seeds, against the opponents as the level list sets them ("after") and at their full
// strength ("before"). Prints, per strategy and level, the share of seeds in which the user
// finished first. A whole-run program, not a Google Benchmark:
//
//   build/bench/scripted_players_bench [--levels 1-2] [--seeds 20] [--first-seed 1] [--size 390x844]
//                                [--jobs 4] [--strategies random,floor,gate,computer]
//
// The strategies: "random" drags a random share (8 % to 40 %) of the shorter side in a random
// direction; "floor" aims at the nearest floor its own colour does not hold, at least 8 units
// away; "gate" aims through the nearest active gate that raises the value (open floor when
// there is none); all three pull for the aim guide's roll with a hand's error (up to 8 degrees and
// 15 % of the length) and rest 0.6 to 1.4 s between shots. "computer" is the game's own
// computer player in the user's seat (autoplay), for comparison.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Backend.h"
#include "engine/platform/PointerQueue.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/PlayerView.h"
#include "game/painting/PaintCamera.h"
#include "game/presentation/Presenter.h"
#include "game/presentation/UserBallControl.h"
#include "game/rules/GameData.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelList.h"
#include "game/rules/OperationTable.h"
#include "game/scene/AutoPlayer.h"
#include "game/scene/GameScene.h"
#include "game/scene/ViewController.h"
#include "game/views/AimGuideView.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Task {
    std::string strategy;
    int level = 1;  // record of the level list, 1 = the first
    uint64_t seed = 1;
    bool fullStrength = false;  // the opponents as before the level list's difficulty
};

struct Outcome {
    int place = 0;  // 0: the level did not end
    int share = 0;
    int players = 0;
};

// Which floor cells a ball went over last: a coarse picture of the paint that needs no read-back.
class FloorMemory {
  public:
    void Reset(const engine::Rect& area) {
        _area = area;
        _cells.assign(kCells * kCells, -1);
    }
    void Mark(Vector3 p, float radius, int who) {
        if (_area.width <= 0 || _area.height <= 0) return;
        const float cw = _area.width / kCells, ch = _area.height / kCells;
        const int x0 = Cell((p.x - radius - _area.x) / cw), x1 = Cell((p.x + radius - _area.x) / cw);
        const int z0 = Cell((p.z - radius - _area.y) / ch), z1 = Cell((p.z + radius - _area.y) / ch);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) _cells[z * kCells + x] = who;
    }
    // The centres of cells not last crossed by `who`, nearest to `from` first (at least `minDistance` away).
    std::vector<Vector3> OpenCells(Vector3 from, int who, float minDistance) const {
        std::vector<std::pair<float, Vector3>> found;
        const float cw = _area.width / kCells, ch = _area.height / kCells;
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                if (_cells[z * kCells + x] == who) continue;
                Vector3 c(_area.x + (x + 0.5f) * cw, from.y, _area.y + (z + 0.5f) * ch);
                const float d = (c - from).magnitude();
                if (d >= minDistance) found.push_back({d, c});
            }
        std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<Vector3> out;
        for (auto& f : found) out.push_back(f.second);
        return out;
    }

  private:
    static constexpr int kCells = 24;
    static int Cell(float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, kCells - 1); }
    engine::Rect _area;
    std::vector<int> _cells;
};

class ScriptedPlayer {
  public:
    ScriptedPlayer(std::string strategy, uint64_t seed)
        : _strategy(std::move(strategy)), _random(seed * 7919 + 17) {}

    // Between two frames: looks at the level and pushes the next pointer event, if any.
    void Step(GameScene& game, const ViewController& vc) {
        auto& ctx = engine::Ctx();
        Presenter* presenter = game.presenter();
        const bool playing =
            presenter && presenter->isStarted() && game.rule() && game.rule()->isPlayingLevel();
        if (!playing || presenter->allPlayerViews().empty()) {
            _started = false;
            return;
        }
        if (!_started) {
            _started = true;
            if (PaintCamera* paint = vc.gameViews().paintCamera()) _floor.Reset(paint->paintArea());
            _wait = Uniform(0.5f, 1.0f);
            _move = -1;
        }
        const auto& balls = presenter->allPlayerViews();
        for (size_t i = 0; i < balls.size(); ++i)
            if (PlayerView* b = balls[i].get())
                _floor.Mark(b->transform().position(), Radius(*b), static_cast<int>(i));
        PlayerView* ball = balls.front().get();
        if (!ball) return;

        const Vector2 screen(static_cast<float>(ctx.screen.width), static_cast<float>(ctx.screen.height));
        const Vector2 press(screen.x * 0.5f, screen.y * 0.5f);
        if (_move >= 0) {  // a drag under way: 12 moves, held 4 frames, then up
            ++_move;
            if (_move <= kMoves)
                ctx.input().Push(
                    {engine::PointerInput::Type::Move, 0, Vector2::Lerp(press, _to, float(_move) / kMoves)});
            else if (_move == kMoves + 4) {
                ctx.input().Push({engine::PointerInput::Type::Up, 0, _to});
                _move = -1;
                _wait = Uniform(0.6f, 1.4f);
            }
            return;
        }
        _wait -= kFrame;
        if (_wait > 0) return;
        _to = press + Aim(*presenter, *ball, std::min(screen.x, screen.y));
        ctx.input().Push({engine::PointerInput::Type::Down, 0, press});
        _move = 0;
    }

  private:
    static constexpr int kMoves = 12;
    // The floor player heads for open floor at least this far away, so that a shot paints a stripe.
    static constexpr float kFloorShot = 8.0f;

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_random); }
    static float Radius(const PlayerView& b) {
        if (auto* s = b.sceneObject().GetComponentInChildren<engine::SphereCollider>())
            return s->bounds().extents.x;
        return 0.5f;
    }

    // The drag, in pixels from the press point, that sends the ball towards the strategy's target.
    Vector2 Aim(Presenter& presenter, const PlayerView& ball, float shorterSide) {
        if (_strategy == "random") {
            const float a = Uniform(0, 2 * 3.14159265f), share = Uniform(0.08f, 0.4f);
            return Vector2(std::cos(a), std::sin(a)) * (share * shorterSide);
        }
        const Vector3 from = ball.transform().position();
        Vector3 target;
        float beyond = 0;
        bool found = false;
        if (_strategy == "gate") {
            float best = 1e9f;
            if (GateSpawner* spawner = presenter.gateSpawner())
                if (auto list = spawner->GetCurrentInfo())
                    for (auto& info : *list) {
                        if (!info || !info->active()) continue;
                        const OperationInfo* row = GameData::Current().operations().Find(info->op());
                        if (!row || !row->raises) continue;
                        const float d = (info->position() - from).magnitude();
                        if (d < best) best = d, target = info->position(), found = true;
                    }
            beyond = 3;  // through the gate, not up to it
        }
        if (!found) {
            std::vector<Vector3> open = _floor.OpenCells(from, 0, kFloorShot);
            if (open.empty()) open = _floor.OpenCells(from, -2, kFloorShot);
            if (open.empty()) return Vector2(0, -0.2f * shorterSide);
            // One of the few nearest, as an eye would pick.
            const size_t pick = std::min(open.size() - 1, static_cast<size_t>(Uniform(0, 3.999f)));
            target = open[pick];
        }
        Vector3 to = target - from;
        to.y = 0;
        const float distance = to.magnitude() + beyond;
        const float turn = Uniform(-8, 8) * 3.14159265f / 180;
        Vector2 dir = to.magnitude() > 1e-4f ? Vector2(to.x, to.z) / to.magnitude() : Vector2(0, 1);
        dir = Vector2(dir.x * std::cos(turn) - dir.y * std::sin(turn),
                      dir.x * std::sin(turn) + dir.y * std::cos(turn));
        // The force whose roll the aim guide shows as this distance, with a hand's error.
        float force = 0;
        if (engine::RigidBody* body = ball.rigidbody())
            for (float f = 1000; f < 2e5f; f *= 1.02f)
                if (AimGuideView::PredictRoll(f, body->mass(), body->drag,
                                              engine::Ctx().time.fixedDeltaTime) >= distance) {
                    force = f;
                    break;
                }
        if (force == 0) force = 2e5f;
        force *= Uniform(0.85f, 1.15f);
        const float perPixel = std::fabs(UserBallControl::FlingForce({1, 0}, shorterSide).x);
        const float pixels = std::clamp(force / perPixel, 0.05f * shorterSide, 0.42f * shorterSide);
        // The fling goes against the drag: screen x to world x, screen y to world z.
        return dir * -pixels;
    }

    std::string _strategy;
    std::mt19937_64 _random;
    FloorMemory _floor;
    bool _started = false;
    float _wait = 0;
    int _move = -1;
    Vector2 _to;
};

Outcome Play(const Task& task, int width, int height) {
    Outcome out;
    auto backend = engine::Backend::CreateHeadless(width, height);
    if (!backend) return out;
    auto ctx = std::make_unique<engine::EngineContext>(task.seed);
    ctx->log.SetMuted(true);
    if (!backend->Install(*ctx)) return out;
    auto levels = LevelList::Load(ctx->resources(), "levels");
    if (task.level < 1 || task.level > static_cast<int>(levels.size())) return out;
    auto record = std::make_shared<LevelModel>(*levels[task.level - 1]);
    if (task.fullStrength) record->SetDifficulty({});
    out.players = record->playerCount();
    auto& scene = ctx->scene();
    scene.SetHooksSuspended(true);
    engine::DataError error;
    engine::SceneObject* root = engine::DataLoader::LoadIntoScene("scene", nullptr, &error);
    if (!root) return out;
    GameScene* game = root->GetComponentInChildren<GameScene>(true);
    ViewController* vc = root->GetComponentInChildren<ViewController>(true);
    if (!game || !vc) return out;
    game->OverrideLevelModels({record});
    const bool computer = task.strategy == "computer";
    game->SetUserAutoplay(computer);
    game->SetMutedForRun(true);
    // The result list is dismissed with a touch, as autoplay does, which ends the level.
    game->sceneObject().AddComponent<AutoPlayer>()->SetGame(game);
    scene.SetHooksSuspended(false);
    scene.WakeTree(*root);
    engine::FrameLoop loop(*ctx);
    ScriptedPlayer player(task.strategy, task.seed);
    const double end = record->gameTime() + 30.0;
    while (ctx->time.time < end) {
        if (!computer) player.Step(*game, *vc);
        loop.RunFrame(kFrame);
        if (game->levelsEnded() >= 1) break;
    }
    for (const auto& report : game->levelReports())
        for (const auto& p : report.players)
            if (p.isUser) {
                out.place = p.place;
                out.share = p.share;
            }
    return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string part; std::getline(ss, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int firstLevel = 1, lastLevel = 2, seeds = 20, jobs = 4, width = 390, height = 844;
    uint64_t firstSeed = 1;
    std::vector<std::string> strategies = {"random", "floor", "gate", "computer"};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--levels") {
            const auto dash = value.find('-');
            firstLevel = std::atoi(value.substr(0, dash).c_str());
            lastLevel = dash == std::string::npos ? firstLevel : std::atoi(value.substr(dash + 1).c_str());
        } else if (key == "--seeds") {
            seeds = std::atoi(value.c_str());
        } else if (key == "--first-seed") {
            firstSeed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (key == "--jobs") {
            jobs = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--size") {
            if (std::sscanf(value.c_str(), "%dx%d", &width, &height) != 2) return 2;
        } else if (key == "--strategies") {
            strategies = Split(value, ',');
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    RegisterGameComponents();
    // The runs keep no settings of the machine's user, nor leave any.
    char config[] = "/tmp/pa-scripted-players-XXXXXX";
    if (!::mkdtemp(config)) return 1;
    ::setenv("XDG_CONFIG_HOME", config, 1);

    std::vector<Task> tasks;
    for (const std::string& s : strategies)
        for (int level = firstLevel; level <= lastLevel; ++level)
            for (int full = 1; full >= 0; --full)
                for (int k = 0; k < seeds; ++k) tasks.push_back({s, level, firstSeed + k, full == 1});

    // Each task in a process of its own (a fresh engine each time), `jobs` at once.
    std::vector<Outcome> outcomes(tasks.size());
    std::map<pid_t, std::pair<size_t, int>> running;  // pid -> task, read end
    size_t next = 0;
    auto reap = [&] {
        int status = 0;
        pid_t pid = ::wait(&status);
        auto it = running.find(pid);
        if (it == running.end()) return;
        Outcome o;
        if (::read(it->second.second, &o, sizeof o) == static_cast<ssize_t>(sizeof o))
            outcomes[it->second.first] = o;
        const Task& t = tasks[it->second.first];
        std::fprintf(stderr, "%s level %d seed %llu %s: place %d, share %d %%\n", t.strategy.c_str(), t.level,
                     static_cast<unsigned long long>(t.seed), t.fullStrength ? "before" : "after", o.place,
                     o.share);
        ::close(it->second.second);
        running.erase(it);
    };
    while (next < tasks.size() || !running.empty()) {
        if (next < tasks.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (::pipe(fds) != 0) return 1;
            pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                Outcome o = Play(tasks[next], width, height);
                [[maybe_unused]] auto n = ::write(fds[1], &o, sizeof o);
                ::_exit(0);
            }
            ::close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        } else {
            reap();
        }
    }

    std::printf("scripted players at %dx%d, seeds %llu to %llu, %zu level runs, %d jobs on %u threads\n",
                width, height, static_cast<unsigned long long>(firstSeed),
                static_cast<unsigned long long>(firstSeed + seeds - 1), tasks.size(), jobs,
                std::thread::hardware_concurrency());
    std::printf("%-9s %5s %7s | %-22s | %-22s\n", "strategy", "level", "players", "before: 1st (mean share)",
                "after: 1st (mean share)");
    size_t at = 0;
    for (const std::string& s : strategies)
        for (int level = firstLevel; level <= lastLevel; ++level) {
            std::string cells[2];
            int players = 0;
            for (int full = 1; full >= 0; --full) {
                int firsts = 0, ended = 0, shares = 0;
                for (int k = 0; k < seeds; ++k, ++at) {
                    const Outcome& o = outcomes[at];
                    players = o.players;
                    if (o.place == 0) continue;
                    ++ended;
                    firsts += o.place == 1;
                    shares += o.share;
                }
                char cell[64];
                std::snprintf(cell, sizeof cell, "%2d/%-2d = %3d %% (%2d %%)", firsts, ended,
                              ended ? (100 * firsts + ended / 2) / ended : 0, ended ? shares / ended : 0);
                cells[full ? 0 : 1] = cell;
            }
            std::printf("%-9s %5d %7d | %-22s | %-22s\n", s.c_str(), level, players, cells[0].c_str(),
                        cells[1].c_str());
        }
    std::filesystem::remove_all(config);
    return 0;
}
