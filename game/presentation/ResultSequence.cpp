#include "game/presentation/ResultSequence.h"

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "game/presentation/LevelFeedback.h"
#include "game/presentation/LevelStats.h"
#include "game/rules/ResultGrade.h"
#include "game/scene/ViewController.h"
#include "game/sound/GameSounds.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TerritoryChartView.h"
#include "kit/Views/FxView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

using engine::Ctx;

namespace {
// The list takes no touch for its first second; a win's effect starts a little before that.
constexpr float kResultTouchDelay = 1.0f;
constexpr float kWinFxDelay = 0.75f;
}  // namespace

std::string ResultSequence::ResultLine(const PlayerResultModel& row) {
    return ResultLine(row.rank, row.name, row.value, row.isUser);
}

std::string ResultSequence::ResultLine(int rank, const std::string& name, int share, bool isUser) {
    static const char* suffix[] = {"th", "st", "nd", "rd"};
    const char* s = rank >= 1 && rank <= 3 ? suffix[rank] : suffix[0];
    return "[Result] " + std::to_string(rank) + s + " " + name + " " + std::to_string(share) + "%" +
           (isUser ? " (you)" : "");
}

engine::StepRoutine ResultSequence::CoShow(std::vector<PlayerResultModel> ranking, LevelStats& stats,
                                           float playedTime, int levelNumber) {
    auto& uiViews = _vc->uiViews();
    _retry = false;
    for (auto& row : ranking) Ctx().log.Info(ResultLine(row));
    stats.Finish(playedTime, ranking);
    uiViews.resultView()->sceneObject().SetActive(true);
    uiViews.resultView()->Setup(ranking);
    uiViews.resultView()->ShowHeading(levelNumber, ResultGrade::Of(ranking));
    // The territory chart, when the result screen has one.
    if (auto* chart = uiViews.resultView()->sceneObject().GetComponentInChildren<TerritoryChartView>(true))
        chart->SetTimeline(stats);
    uiViews.ranking()->PlaySort(ranking);
    // The live plates would show through the list; the next level's setup shows them again.
    uiViews.ranking()->sceneObject().SetActive(false);

    bool playWinFx = false;
    engine::Color winnerColor = engine::Color::white();
    for (auto& row : ranking)
        if (row.isUser) {
            playWinFx = row.rank == 1;
            winnerColor = row.color;
        }
    _sounds->Result(playWinFx);
    bool playedWinFx = false;
    float waitTouchDuration = kResultTouchDelay;
    float delayTimeForWinFx = kWinFxDelay;
    // Only a touch that begins while the list is up may dismiss it: a finger still down from a
    // late fling (or one that went down in the frame the list appeared) is let go unheeded.
    bool firstStep = true;
    bool touchBeganOnList = false;

    while (true) {
        const float dt = Ctx().time.deltaTime;
        waitTouchDuration -= dt;
        delayTimeForWinFx -= dt;
        if (playWinFx && delayTimeForWinFx < 0 && !playedWinFx) {
            playedWinFx = true;
            auto* fx = _vc->gameViews().completeFx();
            fx->sceneObject().SetActive(true);
            LevelFeedback::ColourWinEffect(*fx, winnerColor);
            _delegator.Start(fx->CoPlay());
        }
        if (!firstStep && uiViews.playerInput()->pointerDown()) touchBeganOnList = true;
        if (waitTouchDuration < 0 && !uiViews.resultView()->continueHintVisible())
            uiViews.resultView()->SetContinueHintVisible(true);
        // The Retry button takes its own touch (the drag area under it sees none of it); it shows
        // with the hint, so it too takes nothing in the first second.
        const bool retry = waitTouchDuration < 0 && uiViews.resultView()->retryRequested();
        if (retry || (waitTouchDuration < 0 && touchBeganOnList && uiViews.playerInput()->pointerUp())) {
            _retry = retry;
            uiViews.resultView()->sceneObject().SetActive(false);
            uiViews.resultView()->Dispose();
            co_return;
        }
        uiViews.playerInput()->ClearInput();
        firstStep = false;
        co_await engine::NextFrame{};
    }
}
