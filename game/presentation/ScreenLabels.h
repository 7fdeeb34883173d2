#pragma once
// The layout pass of the floating texts, once a frame after everything else has moved them: the
// labels over the balls, then the live gate pop-ups, each kept whole inside the screen less a
// margin, clear of the UI along the top (the timer, the ranking plates, the buttons: whatever the
// canvas anchors to its top edge) and clear of each other, moved as little as that takes
// (LabelLayout). It moves views only; nothing it does reaches the game's state.
#include <utility>
#include <vector>

#include "engine/core/Rect.h"

class ViewController;
class PlayerInfoPositioner;

class ScreenLabels {
  public:
    ScreenLabels(ViewController* vc, PlayerInfoPositioner* positioner) : _vc(vc), _positioner(positioner) {}

    // Margin to the screen's edges and gap between texts, layout units (scaled with the canvas).
    static constexpr float kMargin = 8;
    static constexpr float kGap = 4;

    void Arrange();

    // The rectangles of the UI along the top of the screen, screen pixels.
    static std::vector<engine::Rect> TopUiRects(ViewController& vc);

  private:
    ViewController* _vc;
    PlayerInfoPositioner* _positioner;
    // Where each label went the frame before, by the label: the order of the next layout, so
    // that two stacked labels whose balls are about level do not swap places frame by frame.
    std::vector<std::pair<const void*, float>> _lastY;
};
