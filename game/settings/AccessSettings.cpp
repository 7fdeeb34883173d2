/*
 * Turns the accessibility choices into what the game shows: the colour mode in GameData, the
 * canvas text scale, and the calm state of the level's feedback and win effect. A stored setter
 * changes the document, saves it and then pushes the result out. The ForRun setters fill an
 * optional that takes precedence over the stored value and is not written to the document.
 * ApplyMotion remembers its targets so that Reapply can reach them when the motion setting
 * changes.
 */
#include "game/settings/AccessSettings.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/platform/MotionPreference.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/presentation/LevelFeedback.h"
#include "game/rules/GameData.h"
#include "kit/Views/FxView.h"

AccessSettings::AccessSettings(SettingsDocument& document) : _document(document) {}

void AccessSettings::Load() {
    if (!_document.loaded()) _document.Load();
    ShowColors();
    ShowTextSize();
}

void AccessSettings::SetTextSize(int percent) {
    // A size that is not offered is dropped without a save, so this setter can only store one of
    // the listed sizes.
    bool offered = false;
    for (int size : SettingsDocument::kTextSizes) offered = offered || size == percent;
    if (!offered) return;
    _document.values().access.textSize = percent;
    _document.Save();
    ShowTextSize();
}

void AccessSettings::ShowTextSize() const {
    engine::EngineContext& ctx = engine::Ctx();
    // Without the engine's systems there is no canvas to scale. The scale is a factor, so 100 per
    // cent gives 1.
    if (ctx.hasSystems()) ctx.canvas().textScale = static_cast<float>(textSize()) / 100.0f;
}

Theme::ColorBlindMode AccessSettings::colorBlind() const {
    return _colorBlindForRun ? *_colorBlindForRun : _document.values().access.colorBlind;
}

bool AccessSettings::reducedMotion() const {
    // The run's override comes first, then an explicit stored choice; the platform is asked only
    // when the stored choice is System.
    if (_reducedMotionForRun) return *_reducedMotionForRun;
    switch (_document.values().access.reducedMotion) {
        case SettingsDocument::Motion::Full:
            return false;
        case SettingsDocument::Motion::Reduced:
            return true;
        case SettingsDocument::Motion::System:
            break;
    }
    return engine::SystemPrefersReducedMotion();
}

void AccessSettings::SetColorBlind(Theme::ColorBlindMode mode) {
    _document.values().access.colorBlind = mode;
    // An override left in place would hide the choice just made, so it is dropped before the
    // colours are shown.
    _colorBlindForRun.reset();
    _document.Save();
    ShowColors();
}

void AccessSettings::SetReducedMotion(bool on) {
    _document.values().access.reducedMotion =
        on ? SettingsDocument::Motion::Reduced : SettingsDocument::Motion::Full;
    _reducedMotionForRun.reset();
    _document.Save();
    Reapply();
}

void AccessSettings::Reapply() {
    if (_feedback) ApplyMotion(*_feedback, _winFx);
}

void AccessSettings::SetColorBlindForRun(Theme::ColorBlindMode mode) {
    _colorBlindForRun = mode;
    ShowColors();
}

void AccessSettings::SetReducedMotionForRun(bool on) {
    _reducedMotionForRun = on;
    Reapply();
}

std::string AccessSettings::Summary() const {
    std::string out;
    if (colorBlind() != Theme::ColorBlindMode::Off)
        for (const auto& [name, value] : *engine::EnumNames<Theme::ColorBlindMode>::get())
            if (value == static_cast<int>(colorBlind())) out = "colour-blind " + name;
    if (reducedMotion()) {
        // The system gets the credit only when its answer decided: no override for this run and no
        // explicit stored choice.
        const bool bySystem = !_reducedMotionForRun &&
                              _document.values().access.reducedMotion == SettingsDocument::Motion::System;
        out += (out.empty() ? "" : ", ") + std::string("reduced motion") +
               (bySystem ? " (the system asks for it)" : "");
    }
    if (textSize() != 100)
        out += (out.empty() ? "" : ", ") + std::string("text ") + std::to_string(textSize()) + " %";
    return out;
}

void AccessSettings::ShowColors() const {
    GameData::Current().SetColorBlindMode(colorBlind());
}

void AccessSettings::ApplyMotion(LevelFeedback& feedback, Tessel::Scripts::Views::FxView* winFx) {
    const bool calm = reducedMotion();
    // Both pointers are kept for Reapply, so the objects must stay alive while the motion setting
    // can still change.
    _feedback = &feedback;
    _winFx = winFx;
    feedback.SetCalm(calm);
    // An effect already in the wanted state is left alone, since scaling it again would shrink it
    // twice.
    if (!winFx || (winFx == _calmedFx && calm == _fxCalm)) return;
    // The effect is authored at full motion; calm keeps a share of each system's particles (and
    // gives the full counts back when motion is on again).
    const float from = winFx == _calmedFx && _fxCalm ? kCalmConfetti : 1.0f;
    const float to = calm ? kCalmConfetti : 1.0f;
    for (auto& ref : winFx->_particles) {
        engine::ParticleSystem* ps = ref.get();
        if (!ps) continue;
        ps->emission.rateOverTime = ps->emission.rateOverTime / from * to;
        for (auto& burst : ps->emission.bursts)
            burst.count = static_cast<int>(std::lround(static_cast<float>(burst.count) / from * to));
    }
    _calmedFx = winFx;
    _fxCalm = calm;
}
