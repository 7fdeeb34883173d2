/*
 * Plays a level without graphics: its stages go to the log while fixed steps count the time down
 * and random gates change player values. CoSetupLevel resets the timers that ManualFixedUpdate
 * then advances until it asks the game rule to complete the level. CoOnCompleteLevel marks the
 * level as completed, and DisposeLevel turns that mark into the count. Initialize must come first,
 * because the later steps work through the rule it stores.
 */
#include "app/ConsolePresenter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "game/rules/LevelModel.h"
#include "game/rules/PlayerResultModel.h"
#include "game/util/ListExtensions.h"

namespace {

std::string ColorName(ColorModel::Type t) {
    if (auto* names = engine::EnumNames<ColorModel::Type>::get())
        for (const auto& [name, value] : *names)
            if (value == static_cast<int>(t)) return name;
    return "?";
}

// Text beyond 255 characters is cut off. The arguments go through C varargs, so strings have to be
// passed as c_str().
std::string Format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

void ConsolePresenter::Log(const std::string& text) { engine::Ctx().log.Info("[ConsolePresenter] " + text); }

void ConsolePresenter::Initialize(Tessel::Scripts::GameCycles::IGameRule* gameRule) {
    // Null when the rule is not a GameRule; CoSetupLevel then reports an error and
    // ManualFixedUpdate does nothing.
    _gameRule = dynamic_cast<GameRule*>(gameRule);
    Log("Initialize");
}

void ConsolePresenter::Dispose() { Log("Dispose"); }

engine::StepRoutine ConsolePresenter::CoOnStartGame() {
    Log("Start Game");
    co_return;
}

engine::StepRoutine ConsolePresenter::CoSetupLevel(Tessel::Scripts::Models::ILevelModel* model,
                                                   std::function<void()> onError) {
    auto* level = dynamic_cast<LevelModel*>(model);
    if (!level || !_gameRule) {
        engine::Ctx().log.Error("[ConsolePresenter] Cannot set up the level: it is not a level record");
        onError();
        co_return;
    }
    ++_levelNumber;
    _levelPath = level->templatePath();
    _remaining = static_cast<float>(_gameRule->gameTime());
    _sinceGate = 0;
    Log(Format("Setup Level %d: %s, %d players, %d s, user placed %s", _levelNumber, _levelPath.c_str(),
               static_cast<int>(_gameRule->allPlayers().size()), _gameRule->gameTime(),
               level->enableRandomPlaceUser() ? "at random" : "at its own position"));
    for (const auto& p : _gameRule->allPlayers()) {
        const engine::Color c = p->color();
        Log(Format("  %-8s %-7s (%.2f, %.2f, %.2f) value %d", p->name().c_str(), ColorName(p->colorModel.colorType).c_str(),
                   c.r, c.g, c.b, p->value()));
    }
}

engine::StepRoutine ConsolePresenter::CoOnStartLevel() {
    Log("Start Level");
    co_return;
}

void ConsolePresenter::ManualUpdate(float) {}

void ConsolePresenter::ManualFixedUpdate(float fixedDeltaTime) {
    if (!_gameRule || !_gameRule->isPlayingLevel()) return;
    _remaining -= fixedDeltaTime;
    _sinceGate += fixedDeltaTime;
    if (_sinceGate >= 1.0f) {
        // Subtracting instead of zeroing keeps the remainder: a step of 0.02 s that takes 0.99 to
        // 1.01 leaves 0.01 towards the next gate, so the rate does not drift. At most one gate
        // falls in a step.
        _sinceGate -= 1.0f;
        ApplyRandomGate();
    }
    // _remaining stays at or below zero until the next setup, so only the isPlayingLevel test
    // above keeps later steps from completing the level again.
    if (_remaining <= 0) {
        Log("Time up");
        _gameRule->CompleteLevel();
    }
}

void ConsolePresenter::ApplyRandomGate() {
    std::shared_ptr<PlayerData> target = ListExtensions::Random(_gameRule->allPlayers());
    if (!target) return;
    auto& random = engine::Ctx().random;
    const auto op = static_cast<ArithmeticRule::Operation>(random.Range(1, 5));
    const int number = random.Range(2, 6);
    const int before = target->value();
    _gameRule->ApplyOperation(*target, op, number);
    Log(Format("Gate %s%d on %s: %d -> %d", OperationExtensions::ToDisplayText(op).c_str(), number,
               target->name().c_str(), before, target->value()));
}

engine::StepRoutine ConsolePresenter::CoOnCompleteLevel() {
    _levelCompleted = true;
    Log(Format("Complete Level %d (%s)", _levelNumber, _levelPath.c_str()));
    // Without paint there is no territory yet: rank by value for the log.
    std::vector<std::shared_ptr<PlayerData>> players = _gameRule->allPlayers();
    // Equal values keep their list order but still get separate ranks: values 8, 5, 5 become ranks
    // 1, 2 and 3.
    std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) { return a->value() > b->value(); });
    for (size_t i = 0; i < players.size(); ++i) {
        PlayerResultModel row(*players[i], static_cast<int>(i) + 1, players[i]->value(), players[i] == _gameRule->player());
        Log(Format("  %d. %-8s value %d%s", row.rank, row.name.c_str(), row.value, row.isUser ? "  (you)" : ""));
    }
    co_await engine::WaitSeconds{1.0f};
}

engine::StepRoutine ConsolePresenter::CoOnFailLevel() {
    Log(Format("Fail Level %d (%s)", _levelNumber, _levelPath.c_str()));
    co_return;
}

void ConsolePresenter::DisposeLevel() {
    Log("Dispose Level");
    // A failed level carries no mark and is not counted; clearing the mark keeps a second dispose
    // from counting the same level twice.
    if (_levelCompleted) ++_completedLevels;
    _levelCompleted = false;
}
