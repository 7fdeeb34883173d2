/*
 * Keeps a value within its range and shows it through the anchors of the fill rectangle. SetValue
 * applies the layout at once, while direct changes to the range show at the next ApplyLayout.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void Slider::DescribeFields(FieldList<Slider>& f) {
    f.Add("minValue", &Slider::minValue)
        .Add("maxValue", &Slider::maxValue)
        .Add("wholeNumbers", &Slider::wholeNumbers)
        .Add("value", &Slider::value_)
        .Add("fillRect", &Slider::fillRect);
}

float Slider::value() const {
    // std::clamp requires ordered bounds, so a reversed range is sorted first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::clamp(value_, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    value_ = v;
    value_ = value();
    ApplyLayout();
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    // A reversed range still works: min 10, max 0 and value 4 give -6 / -10 = 0.6. The test avoids
    // dividing by zero.
    return std::abs(range) < 1e-12f ? 0.0f : (value() - minValue) / range;
}

void Slider::ApplyLayout() {
    UiRect* fill = fillRect.get();
    if (!fill) return;
    float n = normalizedValue();
    // Anchors are written only when they differ.
    if (fill->anchorMin() != Vector2{0, 0} || fill->anchorMax() != Vector2{n, 1})
        fill->SetAnchors({0, 0}, {n, 1});
}

}  // namespace engine
