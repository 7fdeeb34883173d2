// The presenter's operations: each runs the parts in the order a level needs them.
#include "game/presentation/Presenter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "game/actors/LevelView.h"
#include "game/actors/PlayerView.h"
#include "game/painting/BrushManipulator.h"
#include "game/painting/PaintCamera.h"
#include "game/presentation/CameraFit.h"
#include "game/presentation/GateOutcome.h"
#include "game/presentation/LevelBuilder.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/ResultSequence.h"
#include "game/presentation/ScreenLabels.h"
#include "game/presentation/TerritoryJudge.h"
#include "game/presentation/UserBallControl.h"
#include "game/rules/GameRule.h"
#include "game/rules/LevelModel.h"
#include "game/scene/ViewController.h"
#include "game/settings/ProgressKeeper.h"
#include "game/sound/GameSounds.h"
#include "game/views/Announcements.h"
#include "game/views/CameraView.h"
#include "game/views/LevelNumberView.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/RankingViews.h"
#include "game/views/TimerView.h"
#include "game/views/TitleCardView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

using engine::Ctx;
using Tessel::Scripts::Views::Ui::ScreenInputPoller;

namespace {
// Seconds between the start of play and the first gate and the first computer shot.
constexpr float kQuietStart = 1;
// After the time runs out: a short pause before the result list; after a failed level, a longer
// one before the next.
constexpr float kPauseBeforeResult = 0.25f;
constexpr float kPauseAfterFailure = 2.0f;
}  // namespace

// In the order they come into play.
struct Presenter::Parts {
    std::unique_ptr<CameraFit> cameraFit;
    std::unique_ptr<LevelBuilder> builder;
    std::unique_ptr<UserBallControl> control;
    std::unique_ptr<GateOutcome> outcome;
    std::unique_ptr<TerritoryJudge> judge;
    std::unique_ptr<ResultSequence> result;
};

Presenter::Presenter(ViewController* vc, StepRoutineDelegator routineDelegator,
                     DebugParameters* debugParameters)
    : _vc(vc), _debugParameters(debugParameters), _parts(std::make_unique<Parts>()) {
    // Order matters here: the screen labels, the builder and the gate outcome are handed raw
    // pointers to objects made above them. The header declares _parts after those objects, so the
    // parts are also destroyed before what they point to.
    auto& gameViews = _vc->gameViews();
    _brushManipulator = std::make_unique<BrushManipulator>(gameViews.fxRoot(), _vc->templates().brushView());
    _playerInfoPositioner = std::make_unique<PlayerInfoPositioner>(gameViews.camera()->main());
    _screenLabels = std::make_unique<ScreenLabels>(vc, _playerInfoPositioner.get());
    _parts->cameraFit = std::make_unique<CameraFit>(vc);
    _sounds = std::make_unique<GameSounds>();
    _feedback = std::make_unique<LevelFeedback>(
        LevelFeedback::Views{gameViews.fxRoot(), vc->guidance().burstFx(), vc->guidance().gatePopups(),
                             vc->guidance().countdown(), vc->uiViews().ranking()},
        routineDelegator);
    _parts->builder =
        std::make_unique<LevelBuilder>(vc, _brushManipulator.get(), _playerInfoPositioner.get());
    _parts->control = std::make_unique<UserBallControl>(vc->guidance());
    _parts->outcome =
        std::make_unique<GateOutcome>(vc, _brushManipulator.get(), _sounds.get(), _feedback.get());
    _parts->judge = std::make_unique<TerritoryJudge>();
    _parts->result = std::make_unique<ResultSequence>(vc, routineDelegator, _sounds.get());
}

// Defined here because deleting Parts needs its full type, which only this file has.
Presenter::~Presenter() = default;

LevelView* Presenter::level() const {
    return _actors.level.get();
}

void Presenter::Initialize(IGameRule* gameRule) {
    // The cast gives null for any other rule type. PlayedTime and ManualUpdate test for that, but
    // setting up a level uses _rule directly, so a GameRule has to be passed.
    _rule = dynamic_cast<GameRule*>(gameRule);
    auto& gameViews = _vc->gameViews();
    auto& uiViews = _vc->uiViews();
    uiViews.playerInput()->Initialize(ScreenInputPoller::NormalizeBase::ScreenWidth);
    gameViews.debugLevelView()->onDrawGizmos = [this] { OnDrawGizmo(); };
    gameViews.paintCamera()->Initialize();
    uiViews.debugImage()->texture = gameViews.paintCamera()->texture();
    // Views a scene may go without.
    _levelNumberView = Ctx().scene().FindComponent<LevelNumberView>(true);
    _titleCard = Ctx().scene().FindComponent<TitleCardView>(true);
    // Whatever layout was left in the scene goes away.
    auto kids = gameViews.levelRoot()->children();
    for (auto* child : kids) Ctx().scene().Destroy(&child->sceneObject());
}

void Presenter::Dispose() {}

engine::StepRoutine Presenter::CoOnStartGame() {
    co_return;
}

// Setup spans at least two frames: the objects are built and the camera framed before the wait,
// the brushes and the user's control follow after it. A model of the wrong type and a layout that
// fails to load leave by the same early exit, before any level state is touched.
engine::StepRoutine Presenter::CoSetupLevel(ILevelModel* model, std::function<void()> onError) {
    auto* levelModel = dynamic_cast<LevelModel*>(model);
    LevelView* layout = nullptr;
    if (!levelModel)
        Ctx().log.Error("[Presenter] LevelModelが不正です");
    else
        layout = LevelBuilder::LoadTemplate(*levelModel);
    if (!layout) {
        if (onError) onError();
        // A bad level costs one frame, so that a list of bad levels never spins in one frame.
        co_await engine::NextFrame{};
        co_return;
    }

    // The clock starts full and stands still until CoOnStartLevel, so PlayedTime is 0 through the
    // whole setup.
    _timer = static_cast<float>(_rule->gameTime());
    // The kept progress numbers the levels of a run that keeps it (levels played + 1, a retry
    // taking its number back); any other run counts its own.
    if (_progress) {
        _progress->BeginLevel();
        _levelNumber = _progress->levelNumber();
    } else if (!_retrying) {
        // Without kept progress, the level after number 3 becomes 4, but after a retry it stays 3.
        ++_levelNumber;
    }
    // Cleared only once the number is settled, so a retry covers one setup. A bad level returns
    // before this line and leaves the flag for the next one.
    _retrying = false;
    _parts->builder->Build(*layout, *levelModel, *_rule, _levelStats, _userAutoplay, _actors);
    _vc->uiViews().timer()->SetTime(GetTime());
    // Needs the actors of the build above, since it looks up the user's label among them.
    _parts->cameraFit->Fit(_actors, _actors.Label(_rule->player()->guid()), /*levelStart=*/true);
    _parts->builder->FocusCamera(_actors);
    Announcements::LevelStart(_levelNumber);

    co_await engine::NextFrame{};

    _parts->builder->GiveBrushes(_actors, *_rule);
    _parts->control->Setup(_actors.user.get(), _rule->player(), _vc->uiViews().ranking());
    // From here ManualFixedUpdate moves the camera and serves the balls, while _started keeps the
    // clock and the user's drag still. That is the state in which the title card below waits.
    _setupLevel = true;
    _started = false;
    if (LevelNumberView* number = _levelNumberView.get()) number->Show(_levelNumber);
    if (_titleCardPending) {
        // Reset before the wait and even if the scene has no card, so later setups do not stop
        // here.
        _titleCardPending = false;
        if (TitleCardView* card = _titleCard.get()) {
            co_await card->CoShow(_levelNumber);
            // Whatever the poller saw meanwhile is no drag of the level.
            _vc->uiViews().playerInput()->ClearInput();
        }
    }
}

bool Presenter::titleCardShowing() const {
    const TitleCardView* card = _titleCard.get();
    return card && card->showing();
}

engine::StepRoutine Presenter::CoOnStartLevel() {
    Ctx().log.Info("[Presenter] Start Level");
    // Set before the quiet second, so the clock runs and the user can already play during it; only
    // the gates and the computer players start after it.
    _started = true;
    _sounds->LevelStarted();
    CameraView* view = _vc->gameViews().camera();
    _feedback->StartLevel(_actors.user.get(), _actors.camera.get(), view ? view->main() : nullptr,
                          !_userAutoplay);
    _parts->control->Start();
    co_await engine::WaitSeconds{kQuietStart};
    _actors.gateSpawner->Start();
    _actors.ai->Start();
}

void Presenter::DisposeLevel() {
    // Goes first so that the physics step and the camera refit leave the actors alone from now on.
    _setupLevel = false;
    _feedback->EndLevel();
    _parts->control->Stop();
    // The control was given the user's ball in setup, so it lets go before Teardown takes the
    // actors out.
    _parts->control->Release();
    // Rank 0 means no ranking yet, so the next level's first one is not compared with this level's
    // last.
    _parts->judge->SetUserRank(0);
    _parts->builder->Teardown(_actors);
}

float Presenter::PlayedTime() const {
    const float total = _rule ? static_cast<float>(_rule->gameTime()) : 0.0f;
    // With 60 seconds of game time, a timer at 45.5 gives 14.5. The last step can leave the timer
    // at -0.01, which the clamp turns into 60 rather than 60.01.
    return std::clamp(total - _timer, 0.0f, total);
}

int Presenter::GetTime() const {
    // Rounding up shows 1 at 0.2 seconds left, so 0 appears only when the time is really out; a
    // timer below zero also gives 0.
    return std::max(0, static_cast<int>(std::ceil(_timer)));
}

float Presenter::CalcBallScale(int value) {
    return GateOutcome::CalcBallScale(value);
}

std::vector<engine::Color> Presenter::FetchFieldColors() {
    return TerritoryJudge::FetchFieldColors(*_vc->gameViews().paintCamera()->texture());
}

std::vector<engine::Color> Presenter::FetchFieldColors(engine::RenderTexture& paint) {
    return TerritoryJudge::FetchFieldColors(paint);
}

std::vector<PlayerResultModel> Presenter::CalcRanking() {
    // Besides the ranking this refills _paintCounts, which TakeStateCheck reads, so the ranking
    // has to come first.
    return TerritoryJudge::Rank(*_vc->gameViews().paintCamera()->texture(), *_rule, &_paintCounts);
}

void Presenter::TakeStateCheck() {
    StateHash h;
    for (const auto& view : _actors.all) {
        if (!view) continue;
        // Balls without a body add nothing to the hash.
        if (const engine::RigidBody* body = view->rigidbody()) {
            h.Add(body->position());
            h.Add(body->velocity());
            h.Add(body->angularVelocity());
        }
    }
    if (_rule)
        for (const auto& player : _rule->allPlayers()) h.Add(player->value());
    // The paint is the graphics device's work: kept apart, since two rasterisers may differ
    // by a sample at the edge of a mark where the simulation agrees bit for bit.
    StateHash paint;
    for (int count : _paintCounts) paint.Add(count);
    // The count rises with each check, so a new one can be told from the last even if both hashes
    // are equal.
    _stateCheck = {_stateCheck.count + 1, h.value(), paint.value()};
}

void Presenter::ManualUpdate(float deltaTime) {
    // Refits during the level when the fit has gone stale; without a level there are no actors to
    // frame.
    if (_setupLevel && _parts->cameraFit->Stale())
        _parts->cameraFit->Fit(_actors, _actors.Label(_rule->player()->guid()), /*levelStart=*/false);
    if (_rule && _rule->isPlayingLevel()) {
        // Captured before the judge's turn, so a ranking made in this frame follows this frame's
        // capture.
        _vc->gameViews().paintCamera()->Capture();
        _brushManipulator->ManualUpdate();
        _actors.gateSpawner->ManualUpdate(deltaTime);
        if (_started) {
            _actors.ai->ManualUpdate(deltaTime);
            // The ranking clock advances only in started play, so neither the title card nor the
            // setup uses up any of its time.
            if (_parts->judge->Tick(deltaTime)) Judge();
        }
    }
    _playerInfoPositioner->ManualUpdate();
    _feedback->ManualUpdate(deltaTime);
    _parts->control->UpdateHint();
}

void Presenter::Judge() {
    std::vector<PlayerResultModel> ranking = CalcRanking();
    TakeStateCheck();
    _levelStats.AddSample(PlayedTime(), ranking);
    const engine::Guid user = _rule->player()->guid();
    // Read before SetUserRank replaces it below, because the sound and the feedback need both
    // places. It is 0 at the first ranking after DisposeLevel.
    const int before = _parts->judge->userRank();
    const int rank = TerritoryJudge::UserRank(ranking, user);
    _sounds->RankingSorted(before, rank);
    for (auto& row : ranking)
        if (row.playerGuid == user) {
            _feedback->ShareRanked(row.value, row.color);
            _feedback->UserRankChanged(row.playerGuid, before, rank);
        }
    _parts->judge->SetUserRank(rank);
    _vc->uiViews().ranking()->PlaySort(ranking);
}

void Presenter::ManualFixedUpdate(float fixedDeltaTime) {
    if (!_setupLevel) return;
    auto& uiViews = _vc->uiViews();
    auto* input = uiViews.playerInput();
    _actors.camera->ManualUpdate(fixedDeltaTime);

    if (_started && _rule->isPlayingLevel()) {
        // Time is counted in physics steps, not frames, so the frame rate does not decide how many
        // steps a level gets. The timer is not cut off at zero here; GetTime and PlayedTime do
        // that.
        _timer -= fixedDeltaTime;
        uiViews.timer()->SetTime(GetTime());
        _sounds->TimerShows(GetTime());
        _feedback->TimeShows(_timer > 0 ? GetTime() : 0);
        if (_timer <= 0) _rule->CompleteLevel();
        const engine::Vector2 screen(static_cast<float>(Ctx().screen.width),
                                     static_cast<float>(Ctx().screen.height));
        // Still runs in the step that used up the time, with the input gathered for it.
        _parts->control->Step(UserBallControl::Drag::From(*input), screen, *_sounds);
    }

    // This loop and the ones below stand outside the playing check: they also run before the start
    // and after the end, for as long as the level is set up.
    for (auto& ballRef : _actors.all) {
        PlayerView* ball = ballRef.get();
        if (!ball) continue;
        // The result is used untested, so the rule must know the guid of every ball in
        // _actors.all.
        PlayerData* player = _rule->FindPlayer(ball->playerGuid()).get();
        _parts->outcome->Apply(*ball, *player, ball == _actors.user.get(), *_rule, _levelStats, _actors);
    }
    for (auto& ball : _actors.all)
        if (ball)
            for (float impact : ball->ballImpactsOnFrame()) {
                // Every ball reports its own impacts and each one sounds; only those of the user's
                // ball reach the feedback.
                _sounds->BallsCollided(impact);
                if (ball.get() == _actors.user.get()) _feedback->UserHit(impact, input->dragging());
            }
    // Cleared after the last reader: the drag step and the dragging() test above both need this
    // step's input.
    input->ClearInput();
    for (auto& ball : _actors.all)
        if (ball) ball->ManualLateUpdate();
}

// The texts over the arena are laid out once everything (the balls, the camera, the pop-ups,
// the ranking's plates) has moved for the frame.
void Presenter::ManualLateUpdate() {
    _screenLabels->Arrange();
}

engine::StepRoutine Presenter::CoOnCompleteLevel() {
    Ctx().log.Info("[Presenter] Complete Level");
    // Gates and user control stop before the pause, so nothing new comes from them while the
    // result is awaited.
    _actors.gateSpawner->Stop();
    _parts->control->Stop();
    co_await engine::WaitSeconds{kPauseBeforeResult};
    std::vector<PlayerResultModel> ranking = CalcRanking();
    TakeStateCheck();
    // Kept as the result shows, so that a run closed on the result list keeps it too.
    if (_progress)
        for (const PlayerResultModel& row : ranking)
            if (row.isUser) _progress->LevelCompleted(row.rank, row.value, static_cast<int>(ranking.size()));
    // The ranking is moved away here, so the progress loop has to read it before this line.
    co_await _parts->result->CoShow(std::move(ranking), _levelStats, PlayedTime(), _levelNumber);
    // All of this happens before EndLevel, so the listener already finds the retry counted.
    // _retrying makes the next setup keep the number.
    if (_parts->result->retryChosen()) {
        _rule->RetryLevel();
        _retrying = true;
        ++_retriesTaken;
        if (_progress) _progress->Retried();
    }
    EndLevel();
}

engine::StepRoutine Presenter::CoOnFailLevel() {
    Ctx().log.Info("[Presenter] Failed Level");
    _actors.gateSpawner->Stop();
    _parts->control->Stop();
    // A failed level gets no ranking, no state check and no progress entry; its figures stay as
    // play left them.
    co_await engine::WaitSeconds{kPauseAfterFailure};
    EndLevel();
}

void Presenter::EndLevel() {
    // The copy and the count come before the listener, which can therefore read both from the
    // presenter. The copy outlives the next setup, which starts _levelStats afresh. The actors
    // stay in the scene until DisposeLevel.
    _endedLevelStats = _levelStats;
    ++_levelsEnded;
    if (_onLevelEnded) _onLevelEnded(_endedLevelStats);
}
