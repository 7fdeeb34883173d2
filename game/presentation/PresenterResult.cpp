// The end of a level: completion with the result list, or failure.
#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "game/actors/GateSpawner.h"
#include "game/presentation/Presenter.h"
#include "game/rules/GameRule.h"
#include "game/scene/ViewController.h"
#include "game/sound/GameSounds.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TerritoryChartView.h"
#include "kit/Views/FxView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

using engine::Ctx;

bool Presenter::IsUser(const PlayerResultModel& model) const {
    return model.playerGuid == _rule->player()->guid();
}

int Presenter::UserRank(const std::vector<PlayerResultModel>& ranking) const {
    for (auto& row : ranking)
        if (IsUser(row)) return row.rank;
    return 0;
}

engine::StepRoutine Presenter::CoOnCompleteLevel() {
    Ctx().log.Info("[Presenter] Complete Level");
    _gateSpawner->Stop();
    StopGuidance();
    co_await engine::WaitSeconds{0.25f};
    co_await CoShowResult();
    _endedLevelStats = _levelStats;
    ++_levelsEnded;
}

engine::StepRoutine Presenter::CoOnFailLevel() {
    Ctx().log.Info("[Presenter] Failed Level");
    _gateSpawner->Stop();
    StopGuidance();
    co_await engine::WaitSeconds{2};
    _endedLevelStats = _levelStats;
    ++_levelsEnded;
}

engine::StepRoutine Presenter::CoShowResult() {
    auto& uiViews = _vc->uiViews();
    std::vector<PlayerResultModel> ranking = CalcRanking();
    for (auto& row : ranking) {
        static const char* suffix[] = {"th", "st", "nd", "rd"};
        const char* s = row.rank >= 1 && row.rank <= 3 ? suffix[row.rank] : suffix[0];
        Ctx().log.Info("[Result] " + std::to_string(row.rank) + s + " " + row.name + " " +
                       std::to_string(row.value) + "%" + (row.isUser ? " (you)" : ""));
    }
    _levelStats.Finish(PlayedTime(), ranking);
    uiViews.resultView()->sceneObject().SetActive(true);
    uiViews.resultView()->Setup(ranking);
    // The territory chart, when the result screen has one.
    if (auto* chart = uiViews.resultView()->sceneObject().GetComponentInChildren<TerritoryChartView>(true))
        chart->SetTimeline(_levelStats);
    uiViews.ranking()->PlaySort(ranking);
    // The live plates would show through the list; the next level's setup shows them again.
    uiViews.ranking()->sceneObject().SetActive(false);

    bool playWinFx = false;
    for (auto& row : ranking)
        if (IsUser(row)) playWinFx = row.rank == 1;
    _sounds->Result(playWinFx);
    bool playedWinFx = false;
    float waitTouchDuration = 1;
    float delayTimeForWinFx = 0.75f;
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
            _coDelegator.Start(fx->CoPlay());
        }
        if (!firstStep && uiViews.playerInput()->pointerDown()) touchBeganOnList = true;
        if (waitTouchDuration < 0 && !uiViews.resultView()->continueHintVisible())
            uiViews.resultView()->SetContinueHintVisible(true);
        if (waitTouchDuration < 0 && touchBeganOnList && uiViews.playerInput()->pointerUp()) {
            uiViews.resultView()->sceneObject().SetActive(false);
            uiViews.resultView()->Dispose();
            co_return;
        }
        uiViews.playerInput()->ClearInput();
        firstStep = false;
        co_await engine::NextFrame{};
    }
}
