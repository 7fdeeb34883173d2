// The play loop: the frame and physics-step work of a level.
#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "game/actors/ColorlessView.h"
#include "game/actors/GateSpawner.h"
#include "game/actors/GateView.h"
#include "game/actors/PlayerAiManipulator.h"
#include "game/actors/PlayerView.h"
#include "game/painting/BrushManipulator.h"
#include "game/painting/PaintCamera.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameData.h"
#include "game/rules/GameRule.h"
#include "game/scene/ViewController.h"
#include "game/sound/GameSounds.h"
#include "game/views/CameraTracker.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/TimerView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

namespace {
// A ball grows with its player's value on an ease-out curve, from 1 at value 0 to its largest
// size at kFullSizeValue and above.
constexpr int kFullSizeValue = 180;
constexpr float kLargestBallScale = 7.0f;
// The curve's height: 6.3 as the float just below it, the value the sizes were tuned with. It
// overshoots 7 a little near the top, which the clamp takes off.
constexpr float kBallScaleGrowth = 6.2999997f;
// Pull length of the user's ball per unit of the normalised drag. The pull vector is the
// direction (which has the drag's length) times this length, so it grows with the square of
// the drag.
constexpr float kPullLengthPerDrag = 10.0f;
}  // namespace

// What the countdown has used up so far: of 60 seconds with 45.5 left, 14.5. The last physics step
// can take _timer below zero, so the result is held to the full game time; without a rule the
// range closes to 0.
float Presenter::PlayedTime() const {
    const float total = _rule ? static_cast<float>(_rule->gameTime()) : 0.0f;
    return std::clamp(total - _timer, 0.0f, total);
}

// Rounds up, so 0.2 seconds left still shows as 1, and 0 appears only once the time is up. The
// last step can leave _timer negative, which max holds at 0.
int Presenter::GetTime() const {
    return std::max(0, static_cast<int>(std::ceil(_timer)));
}

float Presenter::CalcBallScale(int value) {
    if (value >= kFullSizeValue) return kLargestBallScale;
    // Half the full value, 90, gives t = 0.5 and a scale of 1 + 6.3 * 0.75, about 5.7, so more
    // than half of the growth comes early. A value below 0 counts as 0.
    float t = std::clamp(static_cast<float>(value) / static_cast<float>(kFullSizeValue), 0.0f, 1.0f);
    float scale = 1.0f + kBallScaleGrowth * (1.0f - (t - 1.0f) * (t - 1.0f));
    return std::clamp(scale, 1.0f, kLargestBallScale);
}

void Presenter::ManualUpdate(float deltaTime) {
    // FitCameraToScreen stores the version it has framed, so this runs once for a change of the
    // screen and not in every frame.
    if (_setupLevel && engine::Ctx().screen.resolutionVersion != _framedScreenVersion) FitCameraToScreen();
    if (_rule && _rule->isPlayingLevel()) {
        // Capture comes before the judging below, which reads the paint camera's texture back in
        // CalcRanking.
        _vc->gameViews().paintCamera()->Capture();
        _brushManipulator->ManualUpdate();
        _gateSpawner->ManualUpdate(deltaTime);
        if (_started) {
            _enemyAi->ManualUpdate(deltaTime);
            _judgeTime -= deltaTime;
            if (_judgeTime <= 0) {
                // Set to the whole interval, not added to: a long frame gives one judging, and the
                // time it overshot is dropped.
                _judgeTime = _judgeInterval;
                std::vector<PlayerResultModel> ranking = CalcRanking();
                // Has to follow CalcRanking, which has just filled the _paintCounts that are
                // hashed here.
                TakeStateCheck();
                _levelStats.AddSample(PlayedTime(), ranking);
                const int rank = UserRank(ranking);
                _sounds->RankingSorted(_userRank, rank);
                for (auto& row : ranking)
                    if (IsUser(row)) {
                        _feedback->ShareRanked(row.value, row.color);
                        _feedback->UserRankChanged(row.playerGuid, _userRank, rank);
                    }
                // Replaced only after the sounds and the feedback have had the old rank to compare
                // with. After DisposeLevel the old rank is 0, which stands for no place yet.
                _userRank = rank;
                _vc->uiViews().ranking()->PlaySort(ranking);
            }
        }
    }
    _playerInfoPositioner->ManualUpdate();
    _feedback->ManualUpdate(deltaTime);
    UpdateHint();
}

void Presenter::ManualFixedUpdate(float fixedDeltaTime) {
    // The camera tracker and the balls are ready only once CoSetupLevel has set this flag;
    // DisposeLevel clears it before it destroys the balls.
    if (!_setupLevel) return;
    auto& uiViews = _vc->uiViews();
    auto* input = uiViews.playerInput();
    _camera->ManualUpdate(fixedDeltaTime);

    if (_started && _rule->isPlayingLevel()) {
        // The clock counts physics steps, not frames, so it keeps pace with the simulation. In the
        // step where it runs out, the input and contacts below are still handled.
        _timer -= fixedDeltaTime;
        uiViews.timer()->SetTime(GetTime());
        _sounds->TimerShows(GetTime());
        _feedback->TimeShows(_timer > 0 ? GetTime() : 0);
        if (_timer <= 0) _rule->CompleteLevel();
        // Three separate tests rather than an else chain: a drag that begins and ends between two
        // physics steps still gets its start and its end, in that order, within one step.
        if (input->beginDrag()) {
            _userPlayerView->StartDrag();
            _sounds->StartPull();
        }
        if (input->drag()) {
            engine::Vector2 n = input->normalizedDragVector();
            // The drag's y on the screen becomes z on the ground. A drag of (0.3, 0.4) has length
            // 0.5 and so gives a pull length of 5.
            _userPlayerView->Dragging(engine::Vector3(n.x, 0, n.y), n.magnitude() * kPullLengthPerDrag);
            _sounds->Pull(n.magnitude() * kPullLengthPerDrag);
        }
        if (input->endDrag()) {
            engine::Vector2 d = input->dragVector();
            _userPlayerView->EndDrag(FlingForce(d));
            // Half the screen's width is the hardest fling the sound tells apart.
            const float width = static_cast<float>(std::max(1, engine::Ctx().screen.width));
            _sounds->Fling(d.magnitude() / width * 2.0f);
        }
        UpdateAimGuide(input->dragging(), input->drag(), input->endDrag(), input->dragVector());
    }

    // From here on the work lies outside the play test above, so gates and contacts still count
    // for as long as the level is set up, even when the clock no longer runs.
    for (auto& ballRef : _allPlayerViews) {
        PlayerView* ball = ballRef.get();
        if (!ball) continue;
        PlayerData* player = _rule->FindPlayer(ball->playerGuid()).get();
        const bool byUser = ball == _userPlayerView.get();
        for (auto& gateRef : ball->enteredGatesOnFrame()) {
            GateView* gate = gateRef.get();
            if (!gate) continue;
            // Comes first, because the statistics, the ball's scale and the label below all read
            // the value it leaves behind.
            _rule->ApplyOperation(*player, gate->operation(), gate->operationValue());
            _levelStats.CountGate(player->guid(), gate->operation(), player->value());
            _sounds->GatePassed(gate->operation(), byUser);
            float scale = CalcBallScale(player->value());
            ball->SetSize(scale);
            _brushManipulator->SetSize(&ball->transform(), scale);
            auto it = _playerInfoViews.find(player->guid());
            if (it != _playerInfoViews.end() && it->second) {
                PlayerInfoView* label = it->second.get();
                label->SetValueText(player->value());
                const Theme::Inks& inks = GameData::Current().theme().inks();
                label->SetValueColor(player->isMaxValue() ? inks.valueAtMax : inks.valueNormal);
                label->SetTextNormalizeSize(static_cast<float>(player->value()) /
                                            static_cast<float>(player->maxValue));
            }
            OnGatePassed(*ball, *player, *gate);
            _feedback->Burst(ball->transform().position(), player->color());
            // The gate goes last, since the calls above still read its operation and value.
            _gateSpawner->DestroyGate(gate);
        }
        for (auto& neutralRef : ball->collidedColorlessViewsOnFrame()) {
            ColorlessView* neutral = neutralRef.get();
            if (!neutral) continue;
            neutral->SetColor(player->color());
            _levelStats.CountNeutral(player->guid());
            _sounds->Recolored(byUser);
            _feedback->Burst(neutral->transform().position(), player->color());
            // The recoloured ball gets a brush of its own in the player's paint colour, the one
            // CalcRanking matches the samples against, so its trail counts for that player.
            _brushManipulator->GenerateBrush(&neutral->transform(), player->paintColor(), neutral->value());
        }
    }
    for (auto& ball : _allPlayerViews)
        if (ball)
            for (float impact : ball->ballImpactsOnFrame()) {
                _sounds->BallsCollided(impact);
                if (ball.get() == _userPlayerView.get()) _feedback->UserHit(impact, input->dragging());
            }
    // Cleared at the end of the step and not of the frame, after the last reader of the drag
    // state, so that a second step in the same frame does not handle the same drag event again.
    input->ClearInput();
    // A loop of its own, so that the loops above have read every ball's gates, contacts and
    // impacts before any ball gets its late update.
    for (auto& ball : _allPlayerViews)
        if (ball) ball->ManualLateUpdate();
}

// Empty, because the balls get their late update at the end of ManualFixedUpdate.
void Presenter::ManualLateUpdate() {}
