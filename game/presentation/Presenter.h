#pragma once
// The presentation layer: turns the rules' players of a level into objects in the arena and on
// the screen, runs them every frame and physics step, ranks the painted ground and plays the
// end of a level. Split by concern: PresenterSetup.cpp (construction, level setup, start and
// teardown), PresenterPlay.cpp (the play loop), PresenterRanking.cpp (territory measurement and
// ranking), PresenterResult.cpp (level end and result sequence).
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "engine/core/Vector.h"
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Ref.h"
#include "game/presentation/LevelStats.h"
#include "game/presentation/StateHash.h"
#include "game/rules/PlayerResultModel.h"
#include "kit/GameCycles/IGameRule.h"
#include "kit/GameCycles/IPresenter.h"
#include "kit/Models/ILevelModel.h"
#include "kit/Utils/StepRoutineDelegator.h"

namespace engine {
class RenderTexture;
}
class ViewController;
class DebugParameters;
class BrushManipulator;
class PlayerInfoPositioner;
class GameRule;
class LevelView;
class PlayerInfoView;
class GateSpawner;
namespace Tessel::Scripts::Presentations {
class CameraTracker;
}
using CameraTracker = Tessel::Scripts::Presentations::CameraTracker;
class PlayerView;
class PlayerAiManipulator;
class PlayerData;
class GateView;
class GameSounds;
class LevelFeedback;

class Presenter : public Tessel::Scripts::GameCycles::IPresenter {
  public:
    using IGameRule = Tessel::Scripts::GameCycles::IGameRule;
    using ILevelModel = Tessel::Scripts::Models::ILevelModel;
    using StepRoutineDelegator = Tessel::Scripts::Utils::StepRoutineDelegator;

    Presenter(ViewController* vc, StepRoutineDelegator routineDelegator, DebugParameters* debugParameters);
    ~Presenter() override;

    void Initialize(IGameRule* gameRule) override;
    void Dispose() override;
    engine::StepRoutine CoSetupLevel(ILevelModel* model, std::function<void()> onError) override;
    void DisposeLevel() override;
    engine::StepRoutine CoOnStartGame() override;
    engine::StepRoutine CoOnStartLevel() override;
    engine::StepRoutine CoOnCompleteLevel() override;
    engine::StepRoutine CoOnFailLevel() override;
    void ManualUpdate(float deltaTime) override;
    void ManualFixedUpdate(float fixedDeltaTime) override;
    void ManualLateUpdate() override;

    // Remaining whole seconds: the larger of 0 and the timer rounded up.
    int GetTime() const;
    // Scale of a ball, its brush and its body for a player's value.
    static float CalcBallScale(int value);
    // The force a release of the user's drag gives the ball: opposite to the drag, screen x to
    // world x and screen y to world z, 100 force units per pixel.
    static engine::Vector3 FlingForce(engine::Vector2 dragVector);
    void DebugUpdate() {}
    void OnDrawGizmo() {}

    // The painted ground, read back at 5 % of each side.
    std::vector<engine::Color> FetchFieldColors();
    // The same sample of any paint texture (the read-back the ranking and its benchmark use).
    static std::vector<engine::Color> FetchFieldColors(engine::RenderTexture& paint);
    // The current level's players ranked by their share of the painted ground.
    std::vector<PlayerResultModel> CalcRanking();
    // The painted samples of each player (in the rule's player order) of the last ranking.
    const std::vector<int>& lastPaintCounts() const { return _paintCounts; }
    // The fingerprint of the game's state taken with each ranking of the play (every 3 s) and
    // at each level's end; replays record and check it.
    StateCheck stateCheck() const { return _stateCheck; }

    // Read-only views for tests and tools.
    bool isSetupLevel() const { return _setupLevel; }
    bool isStarted() const { return _started; }
    float timer() const { return _timer; }
    const std::vector<engine::Ref<PlayerView>>& allPlayerViews() const { return _allPlayerViews; }
    GateSpawner* gateSpawner() const { return _gateSpawner.get(); }
    LevelView* level() const;
    // Levels that have ended (completed or failed) since the presenter was made.
    int levelsEnded() const { return _levelsEnded; }
    // The user's ball is played by the same computer player as the opponents (headless demo).
    void SetUserAutoplay(bool on) { _userAutoplay = on; }
    GameSounds& sounds() { return *_sounds; }
    LevelFeedback& feedback() { return *_feedback; }
    // The current level's players, gates, neutral objects and territory over time.
    const LevelStats& levelStats() const { return _levelStats; }
    // The same of the level that ended last (kept when the next level is set up).
    const LevelStats& endedLevelStats() const { return _endedLevelStats; }

  private:
    engine::StepRoutine CoShowResult();
    // The views that teach and answer the player (PresenterGuidance.cpp).
    void SetupGuidance();
    void StartGuidance();
    void StopGuidance();
    void UpdateAimGuide(bool dragging, bool moved, bool released, engine::Vector2 dragVector);
    void UpdateHint();
    void OnGatePassed(const PlayerView& ball, const PlayerData& player, const GateView& gate);
    // Frames the follow camera for the current screen and level (again after a resize).
    void FitCameraToScreen();
    bool IsUser(const PlayerResultModel& model) const;
    // The user's rank in a ranking, 0 when he has no row.
    int UserRank(const std::vector<PlayerResultModel>& ranking) const;
    // Seconds of play since the level started, from the level timer.
    float PlayedTime() const;
    // Takes a new state fingerprint (after a ranking, which counted the paint).
    void TakeStateCheck();

    ViewController* _vc;
    StepRoutineDelegator _coDelegator;
    DebugParameters* _debugParameters;
    std::unique_ptr<BrushManipulator> _brushManipulator;
    std::unique_ptr<PlayerInfoPositioner> _playerInfoPositioner;
    engine::Vector3 _cameraPositionAtStart;
    engine::Vector3 _cameraAnglesAtStart;  // the arena camera's own rotation in the rig, as the scene set it
    engine::Vector3 _completeFxAnglesAtStart;  // the effect the camera carries, likewise
    GameRule* _rule = nullptr;
    bool _setupLevel = false;
    bool _started = false;
    float _timer = 0;
    engine::Ref<LevelView> _level;
    std::unordered_map<engine::Guid, engine::Ref<PlayerInfoView>> _playerInfoViews;
    std::unique_ptr<GateSpawner> _gateSpawner;
    std::unique_ptr<CameraTracker> _camera;
    engine::Ref<PlayerView> _userPlayerView;
    std::vector<engine::Ref<PlayerView>> _enemieViews;
    std::vector<engine::Ref<PlayerView>> _allPlayerViews;
    std::unique_ptr<PlayerAiManipulator> _enemyAi;
    static constexpr float _judgeInterval = 3.0f;
    float _judgeTime = 0;
    int _levelsEnded = 0;
    int _framedScreenVersion = -1;
    bool _userAutoplay = false;
    engine::Vector3 _aimForce;  // the release the user's drag would give now
    std::unique_ptr<GameSounds> _sounds;
    std::unique_ptr<LevelFeedback> _feedback;
    int _userRank = 0;  // in the last live ranking of this level, 0 before the first
    LevelStats _levelStats;
    LevelStats _endedLevelStats;
    std::vector<int> _paintCounts;
    StateCheck _stateCheck;
};
