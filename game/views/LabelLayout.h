#pragma once
// Keeps floating labels apart: each label asks for a rectangle on the screen (where it would sit
// over its ball) and is given the nearest one that lies inside the screen's bounds and overlaps
// neither the fixed rectangles to keep clear (the UI along the top) nor the labels placed before
// it. Labels are placed in a stable order, lowest on the screen first, then by their index, so
// the same scene always gives the same layout. Moving up or down is cheaper than sideways: close
// labels stack.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Rect.h"

class LabelLayout {
  public:
    struct Label {
        engine::Rect wanted;  // screen pixels
        int index = 0;        // ties of the same height are settled by it
        // Where the label went the frame before (its bottom), NaN for none. Given, the order goes
        // by it and a move away from it costs as much as one away from the wanted place, so that
        // a stack keeps its order while its balls jostle and a label leaves it only for a free
        // place.
        float previousY = std::numeric_limits<float>::quiet_NaN();
        float OrderY() const { return std::isnan(previousY) ? wanted.y : previousY; }
    };

    // Bounds of the screen (already less its margin) and the gap kept between rectangles, pixels.
    LabelLayout(engine::Rect bounds, float gap) : _bounds(bounds), _gap(gap) {}

    void KeepClear(engine::Rect r) { _fixed.push_back(r); }
    // Where each label goes, in the order given. A label with no free place at all (a screen
    // too small for them) keeps its wanted place pulled inside the bounds.
    std::vector<engine::Rect> Place(const std::vector<Label>& labels);
    // Everything placed so far, with the rectangles kept clear: the next call to Place keeps
    // clear of them too.
    const std::vector<engine::Rect>& taken() const { return _fixed; }

    // Open rectangles: touching edges do not count.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b);
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer);

  private:
    engine::Rect PlaceOne(const Label& label) const;
    bool Free(const engine::Rect& r) const;

    engine::Rect _bounds;
    float _gap;
    std::vector<engine::Rect> _fixed;
};
