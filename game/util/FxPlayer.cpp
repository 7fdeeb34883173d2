/*
 * Plays effects through views that move between an idle stack and a list of running plays.
 * Initialize must run first, as it alone creates views; without it CoPlay finds none and ends at
 * once. CoPlay moves a view to the list, waits for its effect and releases it back to the stack,
 * unless another play took it meanwhile.
 */
#include "game/util/FxPlayer.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/Quaternion.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/Scene.h"

using namespace engine;

FxPlayer::FxPlayer(Transform* root, FxView* fxTemplate, int poolNum)
    : _root(root), _template(fxTemplate), _poolNum(poolNum) {}

FxPlayer& FxPlayer::Initialize() {
    if (!_template) {
        if (_poolNum > 0) Ctx().log.Error("[FxPlayer] the effect template is missing; nothing will play");
        return *this;
    }
    for (int i = 0; i < _poolNum; ++i) {
        FxView* fx = Ctx().scene().Instantiate(*_template, _root.get());
        if (!fx) continue;
        fx->Initialize();
        _pool.emplace_back(fx);
    }
    return *this;
}

FxPlayer::FxView* FxPlayer::GetFxView() {
    while (!_pool.empty()) {
        FxView* fx = _pool.back().get();
        _pool.pop_back();
        if (fx) return fx;
    }
    if (_playList.empty()) return nullptr;
    FxView* oldest = _playList.front().view.get();
    if (!oldest) return nullptr;
    // Erasing the entry is what tells the earlier CoPlay, once it resumes, that the view is no
    // longer its own.
    _playList.erase(_playList.begin());
    oldest->Stop();
    return oldest;
}

void FxPlayer::ReleaseFxView(FxView* fx) {
    fx->Stop();
    _pool.emplace_back(fx);
}

StepRoutine FxPlayer::CoPlay(Vector3 position, std::optional<Color> color) {
    FxView* fx = GetFxView();
    if (!fx) co_return;
    if (color) fx->SetColor(*color);
    // With two views and three overlapping plays, play 3 gets play 1's view. Play 1 then finds no
    // ticket 1 and leaves the view alone.
    const uint64_t ticket = ++_nextTicket;
    _playList.push_back(PlayEntry{Ref<FxView>(fx), ticket});
    fx->transform().SetPosition(position);
    fx->transform().SetRotation(Quaternion::identity());
    Ref<FxView> view(fx);

    co_await fx->CoPlay();

    // Looked up only after the wait, because other plays may have added or erased entries
    // meanwhile.
    auto mine = std::find_if(_playList.begin(), _playList.end(),
                             [ticket](const PlayEntry& e) { return e.ticket == ticket; });
    if (mine == _playList.end()) co_return;  // taken over by a newer play, which now owns the view
    _playList.erase(mine);
    if (view) ReleaseFxView(view.get());
}

void FxPlayer::Dispose() {
    auto& scene = Ctx().scene();
    for (auto& fx : _pool)
        if (fx) scene.Destroy(&fx->sceneObject());
    for (auto& e : _playList)
        if (e.view) scene.Destroy(&e.view->sceneObject());
}
