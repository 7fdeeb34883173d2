#include "game/painting/SettledMarks.h"

#include <algorithm>

using namespace engine;

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}
}  // namespace

void SettledMarks::Track(const PaintRegions& before, const PaintRegions& now) {
    _previous.swap(_states);
    _states.clear();
    _states.resize(now.rects().size());
    const size_t n = std::min(before.rects().size(), _previous.size());
    for (size_t i = 0; i < now.rects().size(); ++i) {
        // Unchanged rectangles mostly keep their place in the list: that one is tried first.
        // (The rectangles of `now` are disjoint, so no two are the same as one of `before`.)
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (i + k) % n;
            if (!now.SameFixed(i, before, j)) continue;
            State& s = _states[i];
            s = std::move(_previous[j]);
            s.from = j;
            ++s.stillFrames;
            break;
        }
    }
    _previous.clear();
}

void SettledMarks::TakeAnswers() {
    for (State& s : _states) {
        bool changes = false;
        if (!s.probe || !s.probe->Poll(changes)) continue;
        if (changes)
            s.stillFrames = 0;
        else
            s.settled = true;
    }
}

void SettledMarks::Ask(const PaintRegions& now, const std::shared_ptr<RenderTexture>& paint,
                       Material& overlay) {
    for (size_t i = 0; i < _states.size(); ++i) {
        State& s = _states[i];
        if (s.settled || s.stillFrames < kStillFramesBeforeProbe) continue;
        if (!s.probe) s.probe = std::make_unique<BlitProbe>();
        if (s.probe->pending()) continue;
        s.probe->Start(paint, overlay, now.rects()[i], _scratch);
    }
}

void SettledMarks::PassRegions(const PaintRegions& before, const PaintRegions& now, PaintRegions& pass) {
    pass.Reset();
    _keptBefore.assign(before.rects().size(), false);
    for (const State& s : _states)
        if (s.settled && s.from < _keptBefore.size()) _keptBefore[s.from] = true;
    for (size_t j = 0; j < before.rects().size(); ++j)
        if (!_keptBefore[j]) pass.Add(before.rects()[j]);
    for (size_t i = 0; i < now.rects().size(); ++i)
        if (!settled(i)) pass.Add(now.rects()[i]);
    // The pass clears and draws what it covers: a settled rectangle that it reaches is drawn
    // again from scratch, and that may reach further ones.
    for (bool thawed = true; thawed;) {
        thawed = false;
        for (size_t i = 0; i < _states.size(); ++i) {
            if (!_states[i].settled) continue;
            const Rect& r = now.rects()[i];
            if (std::none_of(pass.rects().begin(), pass.rects().end(),
                             [&](const Rect& p) { return Overlap(p, r); }))
                continue;
            _states[i].settled = false;
            _states[i].stillFrames = 0;
            pass.Add(r);
            thawed = true;
        }
    }
}

size_t SettledMarks::settledCount() const {
    return static_cast<size_t>(
        std::count_if(_states.begin(), _states.end(), [](const State& s) { return s.settled; }));
}
