/*
 * Creates the debug menu from its template and connects its buttons to the game. Initialize wires
 * the buttons and the code detector; from then on, opening and closing just switch _root on and
 * off. The level view and the reset action are looked up when their button is pressed, so their
 * setters may be called before or after Initialize, and again later to replace them.
 */
#include "game/debug/DebugMenu.h"

#include <cstdlib>

#include "ads/AdManager.h"
#include "diagnostics/HiddenCommand.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "game/debug/DebugLevelView.h"
#include "game/debug/VolumeSliderView.h"
#include "kit/Views/Ui/ButtonView.h"

void DebugMenu::DescribeFields(engine::FieldList<DebugMenu>& f) {
    f.Add("_root", &DebugMenu::_root);
    f.Add("_closeButton", &DebugMenu::_closeButton);
    f.Add("_hiddenCommand", &DebugMenu::_hiddenCommand);
    f.Add("_mediationDebugButton", &DebugMenu::_mediationDebugButton);
    f.Add("_levelViewButton", &DebugMenu::_levelViewButton);
    f.Add("_volumeSlider", &DebugMenu::_volumeSlider);
    f.Add("_resetProgressButton", &DebugMenu::_resetProgressButton);
}

DebugMenu* DebugMenu::Instantiate(engine::Transform& parent) {
    auto& ctx = engine::Ctx();
    std::string error;
    DebugMenu* original = ctx.resources().Load<DebugMenu>(kTemplatePath, &error);
    if (!original) {
        ctx.log.Error(std::string("[DebugMenu] cannot load \"") + kTemplatePath + "\": " + error);
        return nullptr;
    }
    return ctx.scene().Instantiate(*original, &parent, false);
}

void DebugMenu::Initialize(Plover::AdManager::AdManager* adManager) {
    if (_closeButton) _closeButton->Initialize([this] { Close(); });
    if (_mediationDebugButton) {
        // The callback keeps a Ref and resolves it on each press, so the button does nothing once
        // the ad manager has been destroyed.
        engine::Ref<Plover::AdManager::AdManager> ads(adManager);
        _mediationDebugButton->Initialize([ads] {
            if (auto* m = ads.get()) m->ShowMediationDebugger();
        });
    }
    if (_levelViewButton)
        _levelViewButton->Initialize([this] {
            if (DebugLevelView* v = _levelView.get()) v->SetEnabledDebug(!v->enabledDebug());
        });
    if (_resetProgressButton)
        _resetProgressButton->Initialize([this] {
            if (_resetProgress) _resetProgress();
        });
    if (_hiddenCommand) {
        // Kept inside this check because ApplyCodeSetting uses _hiddenCommand without testing it.
        ApplyCodeSetting();
        _hiddenCommand->SetOnMatch([this] { Open(); });
    }
    // Done last and whatever parts are present, so a template saved with its root showing still
    // starts closed.
    Close();
}

void DebugMenu::SetLevelView(DebugLevelView* levelView) {
    _levelView = levelView;
}

void DebugMenu::SetSoundSettings(SoundSettings* settings) {
    if (_volumeSlider) _volumeSlider->Setup(settings);
}

// The root's own active flag is the only record of the state, so it cannot disagree with what Open
// and Close did. Without a root the menu counts as closed.
bool DebugMenu::isOpen() const {
    return _root && _root->activeSelf();
}

void DebugMenu::Open() {
    if (_root) _root->SetActive(true);
}

void DebugMenu::Close() {
    if (_root) _root->SetActive(false);
}

void DebugMenu::ApplyCodeSetting() {
    const char* code = std::getenv("PA_DEBUG_CODE");
    // An unset and an empty variable mean the same: the template's code stays in force.
    if (!code || !*code) return;
    if (!_hiddenCommand->SetPassword(code))
        engine::Ctx().log.Error(
            "[DebugMenu] PA_DEBUG_CODE must be one or more digits 1 to 9; the template's code is kept");
}
