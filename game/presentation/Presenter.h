#pragma once
// The presentation layer: turns the rules' players of a level into objects in the arena and on
// the screen, runs them every frame and physics step, ranks the painted ground and plays the
// end of a level. The presenter owns the level's state (its clock, whether it is set up and
// started, its figures) and sequences the parts that do the work, each of which gets what it
// needs handed in and calls back into nothing:
//   LevelBuilder     puts a level's objects into the scene and takes them out (LevelActors);
//   CameraFit        frames the follow camera for the screen and the level;
//   UserBallControl  the user's drag, pull and fling with the aim guide, the hint and the ring;
//   GateOutcome      what passing a gate or striking a neutral object does;
//   TerritoryJudge   the read-back of the paint, the ranking and its 3-second clock;
//   ResultSequence   the result list and the touch that dismisses it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/loop/StepRoutine.h"
#include "engine/scene/Ref.h"
#include "game/presentation/LevelActors.h"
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
class ScreenLabels;
class GameRule;
class GameSounds;
class LevelFeedback;
class ProgressKeeper;
class LevelNumberView;
class TitleCardView;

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
    const std::vector<engine::Ref<PlayerView>>& allPlayerViews() const { return _actors.all; }
    GateSpawner* gateSpawner() const { return _actors.gateSpawner.get(); }
    LevelView* level() const;
    // The current level's objects (empty between levels).
    const LevelActors& actors() const { return _actors; }
    // Levels that have ended (completed or failed) since the presenter was made.
    int levelsEnded() const { return _levelsEnded; }
    // The number of the level set up or played now, as the player counts them: 1 for the first
    // level set up, one more for each level he went on from; a level played again by Retry keeps
    // its number (as it keeps its record). 0 before the first setup.
    int levelNumber() const { return _levelNumber; }
    // Levels the user chose to play again with Retry since the presenter was made.
    int retriesTaken() const { return _retriesTaken; }
    // The user's ball is played by the same computer player as the opponents (headless demo).
    void SetUserAutoplay(bool on) { _userAutoplay = on; }
    // The run's progress: numbers each level as it is set up and is told each result. Set before
    // the first level is set up; without it the level number is not shown.
    void SetProgress(ProgressKeeper* progress) { _progress = progress; }
    // The run's progress, whose levelNumber() is the number of the level set up or ending.
    ProgressKeeper* progress() const { return _progress; }
    // The first level set up waits on the title card; its time starts with the tap that dismisses
    // the card (a person's run in a window or a browser).
    void SetTitleCard(bool on) { _titleCardPending = on; }
    bool titleCardShowing() const;
    GameSounds& sounds() { return *_sounds; }
    LevelFeedback& feedback() { return *_feedback; }
    // The current level's players, gates, neutral objects and territory over time.
    const LevelStats& levelStats() const { return _levelStats; }
    // The same of the level that ended last (kept when the next level is set up).
    const LevelStats& endedLevelStats() const { return _endedLevelStats; }
    // Called once for every level that ends, with its figures, as the level ends.
    void SetLevelEndedListener(std::function<void(const LevelStats&)> listener) {
        _onLevelEnded = std::move(listener);
    }

  private:
    // Seconds of play since the level started, from the level timer.
    float PlayedTime() const;
    // Takes a new state fingerprint (after a ranking, which counted the paint).
    void TakeStateCheck();
    // The live ranking, every 3 s of play.
    void Judge();
    void EndLevel();

    ViewController* _vc;
    DebugParameters* _debugParameters;
    GameRule* _rule = nullptr;
    std::unique_ptr<BrushManipulator> _brushManipulator;
    std::unique_ptr<PlayerInfoPositioner> _playerInfoPositioner;
    std::unique_ptr<ScreenLabels> _screenLabels;
    std::unique_ptr<GameSounds> _sounds;
    std::unique_ptr<LevelFeedback> _feedback;
    // The parts (defined with the presenter's code, so that their names stay out of this header).
    struct Parts;
    std::unique_ptr<Parts> _parts;
    // The level.
    LevelActors _actors;
    bool _setupLevel = false;
    bool _started = false;
    float _timer = 0;
    int _levelsEnded = 0;
    int _levelNumber = 0;
    bool _retrying = false;  // the level that ended last is set up again, under its number
    int _retriesTaken = 0;
    bool _userAutoplay = false;
    LevelStats _levelStats;
    LevelStats _endedLevelStats;
    std::vector<int> _paintCounts;
    StateCheck _stateCheck;
    std::function<void(const LevelStats&)> _onLevelEnded;
    ProgressKeeper* _progress = nullptr;
    bool _titleCardPending = false;
    engine::Ref<LevelNumberView> _levelNumberView;
    engine::Ref<TitleCardView> _titleCard;
};
