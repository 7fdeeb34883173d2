/*
 * Lets a click flip the muted flag in the sound settings and draws the speaker to match. The click
 * redraws nothing itself: icon and cross follow through the settings' onChanged callback, which
 * runs Refresh.
 */
#include "game/views/SpeakerButtonView.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"
#include "game/sound/SoundSettings.h"

void SpeakerButtonView::DescribeFields(engine::FieldList<SpeakerButtonView>& f) {
    f.Add("_button", &SpeakerButtonView::_button);
    f.Add("_icon", &SpeakerButtonView::_icon);
    f.Add("_cross", &SpeakerButtonView::_cross);
}

void SpeakerButtonView::Setup(SoundSettings* settings) {
    _settings = settings;
    if (_button) {
        // Cleared first, since a second Setup would otherwise leave two handlers that flip the
        // flag twice per click.
        _button->onClick.clear();
        _button->onClick.push_back([this] {
            if (_settings) _settings->SetMuted(!_settings->muted());
        });
    }
    // The settings may outlive this view: they call it through a reference that empties.
    if (_settings)
        _settings->onChanged = [view = engine::Ref<SpeakerButtonView>(this)] {
            if (auto* v = view.get()) v->Refresh();
        };
    Refresh();
}

void SpeakerButtonView::Refresh() {
    // Without settings the speaker shows as on.
    const bool muted = _settings && _settings->muted();
    if (_cross) _cross->SetActive(muted);
    const Theme::Inks& inks = GameData::Current().theme().inks();
    if (_icon) _icon->color = muted ? inks.speakerMuted : inks.speakerOn;
}
