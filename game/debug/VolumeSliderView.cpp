/*
 * Converts a pointer position along the bar into a volume, passes it to the SoundSettings and
 * redraws the slider and its label.
 */
#include "game/debug/VolumeSliderView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/UiRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"
#include "game/sound/SoundSettings.h"

void VolumeSliderView::DescribeFields(engine::FieldList<VolumeSliderView>& f) {
    f.Add("_slider", &VolumeSliderView::_slider);
    f.Add("_label", &VolumeSliderView::_label);
}

// Keeps the plain pointer, so the settings must outlive their use here. With null the bar shows
// 100 % and dragging changes just the display.
void VolumeSliderView::Setup(SoundSettings* settings) {
    _settings = settings;
    Show(settings ? settings->volume() : 1.0f);
}

void VolumeSliderView::SetFromScreenPoint(engine::Vector2 point) {
    engine::UiRect* rect = transform().asUiRect();
    if (!rect) return;
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // Opposite corners give the two edges. With edges at 100 and 300, a point at 175 is 0.375 of
    // the way and is stored as 0.38.
    const float left = corners[0].x, right = corners[2].x;
    // A bar without width would divide by zero below.
    if (right <= left) return;
    // Whole percent steps, so that the stored value reads plainly.
    const float volume =
        std::round(std::clamp((point.x - left) / (right - left), 0.0f, 1.0f) * 100.0f) / 100.0f;
    if (_settings) _settings->SetVolume(volume);
    Show(volume);
}

void VolumeSliderView::Show(float volume) {
    if (_slider) _slider->SetValue(volume);
    if (_label)
        _label->SetText(GameData::Current().strings().Format(
            "debug.volume", {{"n", std::to_string(static_cast<int>(std::lround(volume * 100)))}}));
}
