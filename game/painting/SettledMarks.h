#pragma once
// Brush marks that have stopped changing the paint. A mark that stands still (a touched
// object at rest) is drawn into the brush texture the same way every frame, and the capture
// lays it over the paint again and again: its inside is the same after the first time, its
// soft rim comes closer to the mark's colour each time until the half floats stop moving.
// From then on each capture of it is a no-op. A rectangle of marks whose draws are the same
// as in the last frame is asked about on the device (BlitProbe) once it has stood still for a
// while; when the answer is that a capture would change nothing, it is settled: it is neither
// drawn again nor captured while it stays exactly as it is, which leaves every texel of both
// textures as the full work would. Anything that changes it (a draw that moves or recolours,
// a new mark that reaches it, a whole-texture capture, a cleared texture) unsettles it.
#include <memory>
#include <vector>

#include "engine/render/BlitProbe.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "game/painting/PaintRegions.h"

class SettledMarks {
  public:
    // Frames a rectangle stands still before it is asked about, and again after an answer
    // that it still changes the paint: the rim of a fresh mark takes some frames to settle.
    static constexpr int kStillFramesBeforeProbe = 30;

    // Makes what the questions about `paint` are worked out in, once, before any is asked.
    void Prepare(const engine::RenderTexture& paint) { _scratch = engine::BlitProbe::Scratch::For(paint); }
    // Follows the rectangles from `before` (the last frame's marks) to `now`: a rectangle of
    // `now` that is the same as one of `before` (same place, same fixed draws) keeps its state
    // and has stood still one frame longer; any other starts afresh.
    void Track(const PaintRegions& before, const PaintRegions& now);
    // Takes in the answers that have come: settles a rectangle whose capture would change
    // nothing, restarts the count of one whose capture still would.
    void TakeAnswers();
    // Asks about each rectangle of `now` that has stood still long enough: would laying
    // `brush` (through `overlay`) over `paint` there change a texel?
    void Ask(const PaintRegions& now, const std::shared_ptr<engine::RenderTexture>& paint,
             engine::Material& overlay);
    // The pass that the brush camera must render: every rectangle of `before` and `now` but
    // the settled ones, which keep their texels. A settled rectangle that the pass reaches is
    // unsettled and drawn again with it.
    void PassRegions(const PaintRegions& before, const PaintRegions& now, PaintRegions& pass);

    bool settled(size_t i) const { return i < _states.size() && _states[i].settled; }
    size_t settledCount() const;
    void Reset() { _states.clear(); }
    // Also lets go of what Prepare made.
    void Release() {
        Reset();
        _scratch = {};
    }

  private:
    struct State {
        int stillFrames = 0;
        bool settled = false;
        std::unique_ptr<engine::BlitProbe> probe;
        size_t from = SIZE_MAX;  // the rectangle of `before` it is the same as
    };
    std::vector<State> _states;  // parallel to the rectangles of `now`
    std::vector<State> _previous;
    std::vector<bool> _keptBefore;  // kept between frames: PassRegions runs every frame
    engine::BlitProbe::Scratch _scratch;
};
