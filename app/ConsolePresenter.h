#pragma once
// A stand-in presentation for headless runs until the real one is wired in: it logs every step
// of the level loop and simulates play by applying a random gate to a random player once per
// second of game time, completing the level when the level's time has run out.
#include <functional>
#include <string>

#include "engine/loop/StepRoutine.h"
#include "game/rules/GameRule.h"
#include "kit/GameCycles/IPresenter.h"

class ConsolePresenter : public Tessel::Scripts::GameCycles::IPresenter {
public:
    void Initialize(Tessel::Scripts::GameCycles::IGameRule* gameRule) override;
    void Dispose() override;
    engine::StepRoutine CoSetupLevel(Tessel::Scripts::Models::ILevelModel* model,
                                     std::function<void()> onError) override;
    void DisposeLevel() override;
    engine::StepRoutine CoOnStartGame() override;
    engine::StepRoutine CoOnStartLevel() override;
    engine::StepRoutine CoOnCompleteLevel() override;
    engine::StepRoutine CoOnFailLevel() override;
    void ManualUpdate(float deltaTime) override;
    void ManualFixedUpdate(float fixedDeltaTime) override;
    void ManualLateUpdate() override {}

    // Levels played to their completion and disposed of.
    int completedLevels() const { return _completedLevels; }

private:
    void ApplyRandomGate();
    static void Log(const std::string& text);

    GameRule* _gameRule = nullptr;
    std::string _levelPath;
    float _remaining = 0;   // level time left, in game seconds
    float _sinceGate = 0;   // game seconds since the last simulated gate
    bool _levelCompleted = false;
    int _completedLevels = 0;
    int _levelNumber = 0;
};
