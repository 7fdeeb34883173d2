#include "game/views/RankingViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

void RankingViews::DescribeFields(engine::FieldList<RankingViews>& f) {
    f.Add("_namePlateTemplate", &RankingViews::_namePlateTemplate)
        .Add("_maxStepWidth", &RankingViews::_maxStepWidth)
        .Add("_padding", &RankingViews::_padding);
}

engine::Vector2 RankingViews::GetPosition(int rank, int totalPlayerCount) const {
    float x = static_cast<float>(rank) / static_cast<float>(totalPlayerCount) * _maxStepWidth;
    float y = -(_height + _padding) * static_cast<float>(rank);
    return {x, y};
}

NamePlateView* RankingViews::FindPlate(const engine::Guid& guid) const {
    for (auto& [g, plate] : _namePlates)
        if (g == guid) return plate.get();
    return nullptr;
}

void RankingViews::Initialize(const std::vector<std::shared_ptr<PlayerData>>& ranking) {
    engine::EngineContext& ctx = engine::Ctx();
    NamePlateView* tmpl = _namePlateTemplate.get();
    if (!tmpl && !ranking.empty()) {
        ctx.log.Error("[RankingViews] '" + name() + "' has no name plate template");
        return;
    }
    for (const auto& player : ranking) {
        if (!player) continue;
        if (FindPlate(player->guid())) {
            ctx.log.Error("[RankingViews] player " + player->guid().ToString() + " already has a name plate");
            continue;
        }
        NamePlateView* plate = ctx.scene().Instantiate(*tmpl, &transform());
        if (!plate) continue;
        plate->Initialize(player->guid(), player->name(), player->color());
        _namePlates.emplace_back(player->guid(), plate);
    }
    if (!_namePlates.empty())
        if (NamePlateView* first = _namePlates.front().second.get())
            if (engine::UiRect* r = first->rectTransform()) _height = r->sizeDelta().y;
    Sort(ranking);
}

void RankingViews::Sort(const std::vector<std::shared_ptr<PlayerData>>& ranking) {
    int n = static_cast<int>(ranking.size());
    for (int i = 0; i < n; ++i) {
        NamePlateView* plate = ranking[i] ? FindPlate(ranking[i]->guid()) : nullptr;
        if (!plate) continue;
        plate->SetRank(i + 1);
        if (engine::UiRect* r = plate->rectTransform()) r->SetAnchoredPosition(GetPosition(i, n));
    }
}

void RankingViews::PlaySort(const std::vector<PlayerResultModel>& ranking) {
    if (_sortAnimation) {
        _sortAnimation.Kill(false);  // the plates stay where the animation left them
        _sortAnimation = {};
    }
    _sortAnimation = GenerateSortAnimateSequence(ranking);
}

engine::Sequence RankingViews::GenerateSortAnimateSequence(const std::vector<PlayerResultModel>& ranking) {
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::Float(0, 0, 0, [](float) {}));
    int n = static_cast<int>(ranking.size());
    for (int i = 0; i < n; ++i) {
        NamePlateView* plate = FindPlate(ranking[i].playerGuid);
        if (!plate) {
            engine::Ctx().log.Error("[RankingViews] no name plate for player " + ranking[i].playerGuid.ToString());
            continue;
        }
        plate->SetRank(i + 1);
        engine::UiRect* rect = plate->rectTransform();
        if (!rect) continue;
        engine::Vector2 from = rect->anchoredPosition();
        engine::Vector2 to = GetPosition(i, n);
        float duration = std::abs(to.y - from.y) / 100.0f;
        engine::Ref<engine::UiRect> target(rect);
        seq.Join(engine::Tweens::Float(0, 1, duration, [target, from, to](float v) {
            if (engine::UiRect* r = target.get()) r->SetAnchoredPosition(from + (to - from) * std::clamp(v, 0.0f, 1.0f));
        }));
    }
    return seq;
}

void RankingViews::Dispose() {
    if (_sortAnimation) {
        _sortAnimation.Kill(false);
        _sortAnimation = {};
    }
    for (auto& [guid, plate] : _namePlates)
        if (NamePlateView* p = plate.get()) engine::Ctx().scene().Destroy(&p->sceneObject());
    _namePlates.clear();
}

void RankingViews::OnDestroy() {
    if (_sortAnimation) _sortAnimation.Kill(false);
}
