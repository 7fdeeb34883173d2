/*
 * Runs the level loop as one long step routine that alternates between rules and presentation: the
 * rules change state first, then the matching presentation routine is awaited to its end. CoPlay
 * never ends a level itself; it polls the rules each frame and reads the outcome from them. The
 * frame forwards stay silent until Initialize has run, but CoPlay makes no such check, so
 * Initialize must come first.
 */
#include "kit/GameCycles/GameCycle.h"

#include <functional>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"

namespace Tessel::Scripts::GameCycles {

GameCycle::GameCycle(IGameRule* gameRule, IPresenter* presenter,
                     std::vector<std::shared_ptr<Models::ILevelModel>> models)
    : _gameRule(gameRule), _presenter(presenter), _models(std::move(models)) {}

void GameCycle::Initialize() {
    _gameRule->Initialize();
    _presenter->Initialize(_gameRule);
    _initialized = true;
}

engine::StepRoutine GameCycle::CoPlay() {
    {
        engine::StepRoutine startGame = _presenter->CoOnStartGame();
        co_await std::move(startGame);
    }

    const int levelCount = static_cast<int>(_models.size());
    if (levelCount == 0) {
        engine::Ctx().log.Error("[GameCycle] The level list is empty; nothing to play");
        _nothingToPlay = true;
        co_return;
    }
    // A reference to the member, so levelIndex() follows each change made below.
    int& levelIdx = _levelIdx;
    // The remainder of a negative number is negative in C++, hence the second step: with 5 levels,
    // -1 gives -1, then 4; 7 gives 2.
    levelIdx = ((_startLevel % levelCount) + levelCount) % levelCount;
    int failedInARow = 0;  // setups that failed since a level was last set up

    for (;;) {
        Models::ILevelModel* model = _models[levelIdx].get();
        _gameRule->SetupLevel(model);
        bool setupError = false;
        // Captures a local by reference, which holds because the setup routine is awaited before
        // this pass ends.
        std::function<void()> onError = [&setupError] { setupError = true; };
        {
            engine::StepRoutine setup = _presenter->CoSetupLevel(model, onError);
            co_await std::move(setup);
        }
        if (setupError) {
            _presenter->DisposeLevel();
            // A failed level is skipped without asking the rules; with 3 levels, the third failure
            // in a row ends the run.
            levelIdx = (levelIdx + 1) % levelCount;
            // A whole pass without one level set up: the next pass would fail the same way.
            if (++failedInARow >= levelCount) {
                engine::Ctx().log.Error("[GameCycle] No level of the list could be set up; nothing to play");
                _nothingToPlay = true;
                co_return;
            }
            continue;
        }
        failedInARow = 0;

        _gameRule->StartLevel();
        {
            engine::StepRoutine startLevel = _presenter->CoOnStartLevel();
            co_await std::move(startLevel);
        }
        while (_gameRule->isPlayingLevel()) co_await engine::NextFrame{};

        {
            engine::StepRoutine ending;
            if (_gameRule->isCompletedLevel())
                ending = _presenter->CoOnCompleteLevel();
            else
                ending = _presenter->CoOnFailLevel();
            co_await std::move(ending);
        }
        // When the rules refuse, the index stays and the same level is set up again.
        if (_gameRule->canPlayNextLevel()) levelIdx = (levelIdx + 1) % levelCount;
        _presenter->DisposeLevel();

        if (_gameRule->isEndGame()) {
            _presenter->Dispose();
            co_return;
        }
    }
}

void GameCycle::ManualUpdate() {
    if (_initialized) _presenter->ManualUpdate(engine::Ctx().time.deltaTime);
}

void GameCycle::ManualFixedUpdate() {
    if (_initialized) _presenter->ManualFixedUpdate(engine::Ctx().time.fixedDeltaTime);
}

void GameCycle::ManualLateUpdate() {
    if (_initialized) _presenter->ManualLateUpdate();
}

}  // namespace Tessel::Scripts::GameCycles
