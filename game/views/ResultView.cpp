#include "game/views/ResultView.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/views/Announcements.h"

void ResultView::DescribeFields(engine::FieldList<ResultView>& f) {
    f.Add("_listRoot", &ResultView::_listRoot)
        .Add("_playerInfoTemplate", &ResultView::_playerInfoTemplate)
        .Add("_continueHint", &ResultView::_continueHint);
}

void ResultView::Setup(const std::vector<PlayerResultModel>& models) {
    SetContinueHintVisible(false);
    if (models.empty()) return;
    engine::EngineContext& ctx = engine::Ctx();
    ResultPlayerInfoView* tmpl = _playerInfoTemplate.get();
    engine::UiRect* root = _listRoot.get();
    if (!tmpl || !root) {
        ctx.log.Error("[ResultView] '" + name() + "' needs a list root and a row template");
        return;
    }
    std::vector<const PlayerResultModel*> order;
    for (auto& m : models) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    for (const PlayerResultModel* m : order) {
        ResultPlayerInfoView* row = ctx.scene().Instantiate(*tmpl, root);
        if (!row) continue;
        row->Setup(m->rank, m->displayName, m->value, m->color);
        row->SetHighlight(m->isUser);
        _playerInfoViews.emplace_back(row);
    }
    Announcements::ResultList(models);
}

void ResultView::Dispose() {
    for (auto& row : _playerInfoViews)
        if (ResultPlayerInfoView* r = row.get()) engine::Ctx().scene().Destroy(&r->sceneObject());
    _playerInfoViews.clear();
}

void ResultView::SetContinueHintVisible(bool visible) {
    if (engine::SceneObject* hint = _continueHint.get()) hint->SetActive(visible);
}

bool ResultView::continueHintVisible() const {
    return _continueHint && _continueHint->activeSelf();
}
