/*
 * Turns a level's sampled ground shares into one line per player and draws them as flat quads.
 * SetTimeline copies what the chart needs into _series, _duration and _topShare and writes the
 * axis labels. Populate reads only that stored state and scales it to the frame's present corners,
 * so the stats are not needed while drawing.
 */
#include "game/views/TerritoryChartView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/LevelStats.h"
#include "game/rules/GameData.h"

void TerritoryChartView::DescribeFields(engine::FieldList<TerritoryChartView>& f) {
    DescribeGraphicFields(f);
    f.Add("_topLabel", &TerritoryChartView::_topLabel)
        .Add("_timeLabel", &TerritoryChartView::_timeLabel)
        .Add("_lineWidth", &TerritoryChartView::_lineWidth)
        .Add("_gridColor", &TerritoryChartView::_gridColor);
}

// The top share goes back to 10, not 0, because Populate divides by it. The label texts stay as
// they were.
void TerritoryChartView::Clear() {
    _series.clear();
    _duration = 0;
    _topShare = 10;
}

void TerritoryChartView::SetTimeline(const LevelStats& stats) {
    Clear();
    const auto& players = stats.players();
    int largest = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        Series s;
        s.color = players[i].color;
        s.color.a = 1;
        s.isUser = players[i].isUser;
        for (const auto& sample : stats.timeline()) {
            // A sample may hold fewer shares than there are players; a missing one counts as 0.
            int share = i < sample.shares.size() ? sample.shares[i] : 0;
            largest = std::max(largest, share);
            s.points.emplace_back(sample.time, static_cast<float>(share));
        }
        _series.push_back(std::move(s));
    }
    // The user's line last, on top of the others.
    std::stable_partition(_series.begin(), _series.end(), [](const Series& s) { return !s.isUser; });
    // The time axis reaches to the later of the level's duration and its latest sample, so that no
    // sample is squeezed onto the right edge.
    _duration = stats.duration();
    for (const auto& sample : stats.timeline()) _duration = std::max(_duration, sample.time);
    // Integer division gives the next ten strictly above the largest share: 29 gives 30, 30 gives
    // 40, and 100 would give 110 but is held to 100.
    _topShare = std::clamp((largest / 10 + 1) * 10, 10, 100);
    const StringTable& strings = GameData::Current().strings();
    if (auto* t = _topLabel.get())
        t->text = strings.Format("share.percent", {{"n", std::to_string(_topShare)}});
    if (auto* t = _timeLabel.get())
        t->text = strings.Format("chart.seconds",
                                 {{"n", std::to_string(static_cast<int>(std::lround(_duration)))}});
}

namespace {

void AddSegment(engine::UiDrawList& list, engine::Vector2 a, engine::Vector2 b, float width,
                engine::Color c) {
    engine::Vector2 d = b - a;
    float len = d.magnitude();
    // Two points that coincide have no direction, and the division by len below needs one.
    if (len < 1e-4f) return;
    // The direction turned by a quarter and scaled to half the width: from (0, 0) to (10, 0) at
    // width 4, n is (0, 2) and the quad spans y from -2 to 2.
    engine::Vector2 n(-d.y / len * width * 0.5f, d.x / len * width * 0.5f);
    const engine::Vector2 corners[4] = {a - n, a + n, b + n, b - n};
    list.AddQuad(corners, c);
}

// A square on each sample fills the notch where two segments meet at an angle, and makes a series
// with a single sample visible.
void AddDot(engine::UiDrawList& list, engine::Vector2 p, float width, engine::Color c) {
    float h = width * 0.5f;
    const engine::Vector2 corners[4] = {
        {p.x - h, p.y - h}, {p.x - h, p.y + h}, {p.x + h, p.y + h}, {p.x + h, p.y - h}};
    list.AddQuad(corners, c);
}

}  // namespace

void TerritoryChartView::Populate(engine::UiDrawList& list, float alpha) {
    engine::Vector2 corners[4];
    if (!WorldCorners(corners)) return;
    engine::Color back = color;
    back.a *= alpha;
    list.AddQuad(corners, back);

    // The plot sits inside the frame with room for the labels on the left and below.
    const engine::Vector2 lo = corners[0], hi = corners[2];
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    const engine::Vector2 origin(lo.x + w * 0.14f, lo.y + h * 0.2f);
    const engine::Vector2 size(w * 0.82f, h * 0.7f);
    auto toScreen = [&](engine::Vector2 p) {
        // With no duration each point lands on the left edge instead of dividing by zero.
        float tx = _duration > 0 ? std::clamp(p.x / _duration, 0.0f, 1.0f) : 0.0f;
        float ty = std::clamp(p.y / static_cast<float>(_topShare), 0.0f, 1.0f);
        return engine::Vector2(origin.x + tx * size.x, origin.y + ty * size.y);
    };

    engine::Color grid = _gridColor;
    grid.a *= alpha;
    // Up to 50 there is a line at every ten, above that at every 25: a top of 60 gets lines at 0,
    // 25 and 50 and none at its upper edge.
    const int step = _topShare <= 50 ? 10 : 25;
    for (int share = 0; share <= _topShare; share += step) {
        float y = origin.y + size.y * static_cast<float>(share) / static_cast<float>(_topShare);
        AddSegment(list, {origin.x, y}, {origin.x + size.x, y}, share == 0 ? 2.0f : 1.0f, grid);
    }
    AddSegment(list, origin, {origin.x, origin.y + size.y}, 2.0f, grid);

    for (const Series& s : _series) {
        engine::Color c = s.color;
        c.a *= alpha;
        const float width = s.isUser ? _lineWidth * 1.5f : _lineWidth;
        for (size_t i = 0; i < s.points.size(); ++i) {
            engine::Vector2 p = toScreen(s.points[i]);
            if (i > 0) AddSegment(list, toScreen(s.points[i - 1]), p, width, c);
            AddDot(list, p, width, c);
        }
    }
}
