#include "game/views/RankingViews.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/views/Announcements.h"

void RankingViews::DescribeFields(engine::FieldList<RankingViews>& f) {
    f.Add("_namePlateTemplate", &RankingViews::_namePlateTemplate)
        .Add("_maxStepWidth", &RankingViews::_maxStepWidth)
        .Add("_padding", &RankingViews::_padding)
        .Add("_sideStep", &RankingViews::_sideStep)
        .Add("_rowRightMargin", &RankingViews::_rowRightMargin);
}

float RankingViews::RowGap() const {
    // Wide enough for a plate's pulse, which swells it sideways by 8 %.
    return std::max(_padding, 0.1f * _width);
}

float RankingViews::LayoutHeight() const {
    const int n = static_cast<int>(_namePlates.size());
    return n > 0 ? -GetPosition(n - 1, n).y + _height : 0;
}

float RankingViews::SideLaneX(const engine::UiRect* plate, int totalPlayerCount) const {
    const float lastStep = GetPosition(std::max(0, totalPlayerCount - 1), std::max(1, totalPlayerCount)).x;
    return lastStep + (plate ? plate->sizeDelta().x : 0) + _padding;
}

engine::Vector2 RankingViews::GetPosition(int rank, int totalPlayerCount) const {
    if (_inRow) return {(_width + RowGap()) * static_cast<float>(rank), 0};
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
        plate->Initialize(player->guid(), player->displayName(), player->color());
        _namePlates.emplace_back(player->guid(), plate);
    }
    if (!_namePlates.empty())
        if (NamePlateView* first = _namePlates.front().second.get())
            if (engine::UiRect* r = first->rectTransform()) {
                _height = r->sizeDelta().y;
                _width = r->sizeDelta().x;
            }
    Sort(ranking);
    FitScreen();
    _userRank = 0;
}

void RankingViews::FitScreen() {
    const engine::Screen& screen = engine::Ctx().screen;
    engine::UiRect* self = sceneObject().uiRect();
    auto* canvas = sceneObject().GetComponentInParent<engine::Canvas>();
    const float n = static_cast<float>(_namePlates.size());
    bool row = false;
    float rowScale = 1;
    if (self && canvas && n > 0 && screen.width > screen.height) {
        canvas->Prepare(screen);
        const float scale = canvas->scaleFactor;
        const float top = -self->anchoredPosition().y;
        const float stairPixels = (top + n * (_height + _padding) - _padding) * scale;
        row = stairPixels > 0.25f * static_cast<float>(screen.height);
        const float rowUnits = self->anchoredPosition().x + n * (_width + RowGap());
        const float room = static_cast<float>(screen.width) / scale - _rowRightMargin;
        if (row && rowUnits > room && rowUnits > 0) rowScale = std::max(0.5f, room / rowUnits);
    }
    if (self) self->SetLocalScale(engine::Vector3(rowScale, rowScale, 1));
    if (row == _inRow) return;
    _inRow = row;
    if (_sortAnimation) {
        _sortAnimation.Kill(false);
        _sortAnimation = {};
    }
    const int count = static_cast<int>(_order.size());
    for (int i = 0; i < count; ++i)
        if (NamePlateView* plate = FindPlate(_order[i])) {
            if (engine::UiRect* r = plate->rectTransform()) r->SetAnchoredPosition(GetPosition(i, count));
            if (auto* fade = plate->sceneObject().GetComponent<engine::CanvasGroup>()) fade->alpha = 1;
        }
}

void RankingViews::Sort(const std::vector<std::shared_ptr<PlayerData>>& ranking) {
    int n = static_cast<int>(ranking.size());
    _order.clear();
    for (int i = 0; i < n; ++i) {
        if (ranking[i]) _order.push_back(ranking[i]->guid());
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
    // The user's first rank of a level is where he starts; each change after it is told.
    for (const auto& row : ranking)
        if (row.isUser) {
            if (_userRank != 0 && row.rank != _userRank) Announcements::UserRank(row.rank);
            _userRank = row.rank;
        }
}

void RankingViews::Pulse(const engine::Guid& guid, bool calm) {
    NamePlateView* plate = FindPlate(guid);
    engine::UiRect* rect = plate ? plate->rectTransform() : nullptr;
    if (!rect) return;
    if (_pulse) _pulse.Kill(true);  // the last pulse's plate back at rest
    _pulsed = rect;
    const float peak = calm ? 1.0f : 1.08f;  // within the gap between plates
    engine::CanvasGroup* group = plate->sceneObject().GetComponent<engine::CanvasGroup>();
    _pulse = engine::Tweens::Float(0, 1, 0.35f, [this, peak, group](float t) {
                 // Up fast, down slower: a swell that settles.
                 const float k = t < 0.3f ? t / 0.3f : 1.0f - (t - 0.3f) / 0.7f;
                 if (auto* r = _pulsed.get()) {
                     const float s = 1.0f + (peak - 1.0f) * k;
                     r->SetLocalScale(engine::Vector3(s, s, 1));
                 }
                 if (group && peak == 1.0f) group->alpha = 1.0f - 0.35f * k;
             }).SetLink(&rect->sceneObject());
}

namespace {

struct PlateMove {
    engine::UiRect* rect;
    engine::Vector2 from, to;
    float stairX;  // the staircase's x at the plate's current height
    float aside;   // how far out towards the side lane the plate is now (0: in the staircase, 1: in the lane)
    engine::CanvasGroup* fade;  // the plate's own fade, if it has one
    int lane = 0;               // 0: the staircase, 1: the side lane, 2: fades out and in again at its place
};

// Two plates pass each other when their order from top to bottom changes.
bool Cross(const PlateMove& a, const PlateMove& b) {
    return (a.from.y - b.from.y) * (a.to.y - b.to.y) < 0 || (a.to.y == b.to.y && a.from.y != b.from.y);
}

// Lane 0 is the staircase, lane 1 the one beside it. Plates keep to the staircase unless they
// would pass one that is already there, and to the side lane unless they would pass one there
// too; those left over fade out where they are and in again at their new place. A plate caught
// standing aside stays aside, one caught fading fades.
void AssignLanes(std::vector<PlateMove>& moves) {
    std::vector<size_t> order(moves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::abs(moves[a].to.y - moves[a].from.y) < std::abs(moves[b].to.y - moves[b].from.y);
    });
    for (size_t i : order) {
        PlateMove& m = moves[i];
        m.lane = m.fade && m.fade->alpha < 0.99f ? 2 : m.aside > 0.01f ? 1 : 0;
        for (int lane = m.lane; lane < 2 && m.lane == lane; ++lane)
            for (size_t j : order) {
                if (&moves[j] == &m) break;
                if (moves[j].lane == lane && Cross(m, moves[j])) {
                    m.lane = lane + 1;
                    break;
                }
            }
        if (m.lane == 2 && !m.fade) m.lane = 1;  // nothing to fade with: pass in the side lane
    }
}

}  // namespace

engine::Sequence RankingViews::GenerateSortAnimateSequence(const std::vector<PlayerResultModel>& ranking) {
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::Float(0, 0, 0, [](float) {}));
    int n = static_cast<int>(ranking.size());
    std::vector<PlateMove> moves;
    _order.clear();
    for (const auto& row : ranking) _order.push_back(row.playerGuid);
    for (int i = 0; i < n; ++i) {
        NamePlateView* plate = FindPlate(ranking[i].playerGuid);
        if (!plate) {
            engine::Ctx().log.Error("[RankingViews] no name plate for player " +
                                    ranking[i].playerGuid.ToString());
            continue;
        }
        plate->SetRank(i + 1);
        engine::UiRect* rect = plate->rectTransform();
        if (!rect) continue;
        const engine::Vector2 from = rect->anchoredPosition();
        // The staircase's x at the plate's current height, for a plate caught standing aside.
        const float row = _height + _padding > 0 ? -from.y / (_height + _padding) : 0;
        const float stairX = n > 0 ? row / static_cast<float>(n) * _maxStepWidth : 0;
        const float laneX = SideLaneX(rect, n);
        const float aside = _sideStep && !_inRow && laneX > stairX
                                ? std::clamp((from.x - stairX) / (laneX - stairX), 0.0f, 1.0f)
                                : 0;
        moves.push_back({rect, from, GetPosition(i, n), stairX, aside,
                         rect->sceneObject().GetComponent<engine::CanvasGroup>()});
    }
    if (_inRow) {
        // In a row every move would pass over the plates between: a plate that moves (or is
        // caught fading) fades out and in again at its place.
        for (PlateMove& m : moves)
            if (m.fade && (m.from != m.to || m.fade->alpha < 0.99f)) m.lane = 2;
    } else if (_sideStep) {
        AssignLanes(moves);
    }

    bool anyAside = false;
    float longest = 0;
    for (const PlateMove& m : moves) {
        anyAside |= m.lane > 0;
        if (m.lane < 2) longest = std::max(longest, std::abs(m.to.y - m.from.y) / 100.0f);
    }
    const float slide = anyAside ? kSideStepSeconds : 0;
    for (const PlateMove& m : moves) {
        const float duration = std::abs(m.to.y - m.from.y) / 100.0f;
        engine::Ref<engine::UiRect> target(m.rect);
        if (m.lane == 2) {
            engine::Ref<engine::CanvasGroup> fade(m.fade);
            const float alpha0 = m.fade->alpha;
            const engine::Vector2 to = m.to;
            seq.Insert(0, engine::Tweens::Float(alpha0, 0, slide, [fade](float a) {
                           if (engine::CanvasGroup* g = fade.get()) g->alpha = std::clamp(a, 0.0f, 1.0f);
                       }));
            seq.Insert(slide, engine::Tweens::Float(0, 1, 0, [target, to](float) {
                           if (engine::UiRect* r = target.get()) r->SetAnchoredPosition(to);
                       }));
            seq.Insert(slide + longest, engine::Tweens::Float(0, 1, slide, [fade](float a) {
                           if (engine::CanvasGroup* g = fade.get()) g->alpha = std::clamp(a, 0.0f, 1.0f);
                       }));
            continue;
        }
        if (m.lane == 0) {
            const engine::Vector2 from = m.from, to = m.to;
            seq.Insert(slide, engine::Tweens::Float(0, 1, duration, [target, from, to](float v) {
                           if (engine::UiRect* r = target.get())
                               r->SetAnchoredPosition(from + (to - from) * std::clamp(v, 0.0f, 1.0f));
                       }));
            continue;
        }
        // Beside the staircase: out, along, back in; the three parts share the plate's place.
        struct Place {
            engine::Vector2 stair;  // where it would be in the staircase
            float aside;            // 0: there, 1: in the side lane
        };
        auto place = std::make_shared<Place>(Place{{m.stairX, m.from.y}, m.aside});
        const float laneX = SideLaneX(m.rect, n);
        auto apply = [target, place, laneX] {
            const engine::Vector2 p = place->stair;
            if (engine::UiRect* r = target.get())
                r->SetAnchoredPosition({p.x + (laneX - p.x) * place->aside, p.y});
        };
        const float out0 = m.aside;
        seq.Insert(0, engine::Tweens::Float(0, 1, slide, [place, apply, out0](float v) {
                          place->aside = out0 + (1 - out0) * std::clamp(v, 0.0f, 1.0f);
                          apply();
                      }).SetEase(engine::Ease::InOutQuad));
        const engine::Vector2 from = place->stair, to = m.to;
        seq.Insert(slide, engine::Tweens::Float(0, 1, duration, [place, apply, from, to](float v) {
                       place->stair = from + (to - from) * std::clamp(v, 0.0f, 1.0f);
                       apply();
                   }));
        seq.Insert(slide + longest, engine::Tweens::Float(0, 1, slide, [place, apply](float v) {
                                        place->aside = 1 - std::clamp(v, 0.0f, 1.0f);
                                        apply();
                                    }).SetEase(engine::Ease::InOutQuad));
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
