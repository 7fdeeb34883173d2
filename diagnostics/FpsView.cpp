/*
 * Each Update blends the unscaled frame time into two running means and, while the label is
 * enabled, prints their inverses as rates.
 */
#include "diagnostics/FpsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/TextLabel.h"

namespace Marlow {

void FpsView::DescribeFields(engine::FieldList<FpsView>& f) {
    f.Add("text", &FpsView::text);
    f.Add("spikePower", &FpsView::spikePower);
    f.Add("interpolation", &FpsView::interpolation);
}

void FpsView::Show() {
    if (text) text->SetEnabled(true);
}

void FpsView::Hide() {
    if (text) text->SetEnabled(false);
}

void FpsView::Update() {
    const float dt = context().time.unscaledDeltaTime;
    const float t = std::clamp(interpolation, 0.0f, 1.0f);
    _frameTime = _frameTime + (dt - _frameTime) * t;
    // After steady 60 fps, one frame of 0.1 s at power 8 and weight 0.05 brings this figure to
    // about 14.5 fps, the plain average only to 48.
    _frameTimePowered = _frameTimePowered + (std::pow(dt, spikePower) - _frameTimePowered) * t;
    if (!text || !text->enabled()) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "AVG: %.1f\nSPK: %.1f", 1.0f / _frameTime,
                  1.0f / std::pow(_frameTimePowered, 1.0f / spikePower));
    text->text = buf;
}

}  // namespace Marlow
