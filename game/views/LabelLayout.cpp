/*
 * Finds room for labels inside the bounds, clear of the rectangles already held. Place handles the
 * labels in a fixed order and adds each result to the held ones, so earlier labels push later ones
 * aside, also across calls. PlaceOne tries a limited set of positions along the obstacles' edges
 * and takes the cheapest free one.
 */
#include "game/views/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Moving sideways costs this many times moving up or down the same distance.
constexpr float kSidewaysCost = 4;

// A label larger than the bounds gives hi < lo, which std::clamp doesn't allow; it is then set
// against the low edge.
float Clamp(float v, float lo, float hi) {
    return hi < lo ? lo : std::clamp(v, lo, hi);
}

}  // namespace

// Strict comparisons: rectangles that only share an edge don't overlap, so a label may touch an
// obstacle when the gap is 0.
bool LabelLayout::Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

bool LabelLayout::Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

bool LabelLayout::Free(const engine::Rect& r) const {
    if (!Inside(r, _bounds)) return false;
    for (const engine::Rect& f : _fixed)
        if (Overlap(r, f)) return false;
    return true;
}

engine::Rect LabelLayout::PlaceOne(const Label& label) const {
    const engine::Rect wanted = label.wanted;
    // NaN stands for a label without a previous height.
    const bool hasPrevious = !std::isnan(label.previousY);
    const float w = wanted.width, h = wanted.height;
    const float loX = _bounds.xMin(), hiX = _bounds.xMax() - w;
    const float loY = _bounds.yMin(), hiY = _bounds.yMax() - h;
    const engine::Rect pulled(Clamp(wanted.x, loX, hiX), Clamp(wanted.y, loY, hiY), w, h);
    if (Free(pulled)) return pulled;
    // The nearest free place lies against the edges of what is in the way (or the bounds).
    std::vector<float> xs{pulled.x}, ys{pulled.y};
    // For an obstacle from x 100 to 200, a gap of 4 and a label 50 wide, the tries are x = 46 and
    // x = 204.
    for (const engine::Rect& f : _fixed) {
        xs.push_back(Clamp(f.xMin() - _gap - w, loX, hiX));
        xs.push_back(Clamp(f.xMax() + _gap, loX, hiX));
        // Above first: at the same cost a label rather goes up, off its ball.
        ys.push_back(Clamp(f.yMax() + _gap, loY, hiY));
        ys.push_back(Clamp(f.yMin() - _gap - h, loY, hiY));
    }
    float best = std::numeric_limits<float>::infinity();
    engine::Rect chosen = pulled;
    for (float y : ys) {
        const float dy = y - wanted.y;
        for (float x : xs) {
            const float dx = x - wanted.x;
            const float dp = hasPrevious ? y - label.previousY : 0;
            // Distances are squared: 10 sideways costs 400, as much as 20 up or down. The last
            // term holds a label near its previous height, against jumping between places.
            const float cost = kSidewaysCost * dx * dx + dy * dy + dp * dp;
            // On equal cost the earlier candidate stays, which is why the order of ys matters.
            if (cost >= best) continue;
            const engine::Rect r(x, y, w, h);
            if (!Free(r)) continue;
            best = cost;
            chosen = r;
        }
    }
    // If no candidate is free, the label stays at its wanted place pulled into the bounds,
    // overlapping others.
    return chosen;
}

// Labels are placed by OrderY, then by index on a tie, but the results come back in the order of
// the input.
std::vector<engine::Rect> LabelLayout::Place(const std::vector<Label>& labels) {
    std::vector<size_t> order(labels.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (labels[a].OrderY() != labels[b].OrderY()) return labels[a].OrderY() < labels[b].OrderY();
        return labels[a].index < labels[b].index;
    });
    std::vector<engine::Rect> placed(labels.size());
    for (size_t i : order) {
        placed[i] = PlaceOne(labels[i]);
        _fixed.push_back(placed[i]);
    }
    return placed;
}
