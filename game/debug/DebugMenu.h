#pragma once
// The hidden debug menu: created at start-up, closed at once, and opened when the taps on the
// screen spell the access code of its HiddenCommand. It has a close button and a button that
// opens the ad SDK's mediation debugger, and the sound volume. The access code is set in the
// template "Debug/DebugMenu"; PA_DEBUG_CODE overrides it for a run. A third button switches the
// debug level view (and with it the paint thumbnail) on and off; another resets the player's
// progress.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class DebugLevelView;

namespace Plover::AdManager {
class AdManager;
}
namespace Tessel::Scripts::Views::Ui {
class ButtonView;
}
namespace Marlow {
class HiddenCommand;
}
class SoundSettings;
class VolumeSliderView;

class DebugMenu : public engine::Component {
    ENGINE_COMPONENT(DebugMenu)
  public:
    static constexpr const char* kTemplatePath = "Debug/DebugMenu";

    // A copy of the menu template under `parent`, keeping the template's local placement; null
    // (with the reason in the log) when the template cannot be loaded.
    static DebugMenu* Instantiate(engine::Transform& parent);

    // Wires the buttons and the detector, then closes the menu.
    void Initialize(Plover::AdManager::AdManager* adManager);

    // The debug level view that the level view button switches (none: the button does nothing).
    void SetLevelView(DebugLevelView* levelView);
    // The volume slider works on these settings.
    void SetSoundSettings(SoundSettings* settings);
    // What the reset-progress button does (none: nothing).
    void SetResetProgress(std::function<void()> reset) { _resetProgress = std::move(reset); }

    bool isOpen() const;

  private:
    void Open();
    void Close();
    void ApplyCodeSetting();

    engine::Ref<engine::SceneObject> _root;
    engine::Ref<Tessel::Scripts::Views::Ui::ButtonView> _closeButton;
    engine::Ref<Marlow::HiddenCommand> _hiddenCommand;
    engine::Ref<Tessel::Scripts::Views::Ui::ButtonView> _mediationDebugButton;
    engine::Ref<Tessel::Scripts::Views::Ui::ButtonView> _levelViewButton;
    engine::Ref<DebugLevelView> _levelView;
    engine::Ref<VolumeSliderView> _volumeSlider;
    engine::Ref<Tessel::Scripts::Views::Ui::ButtonView> _resetProgressButton;
    std::function<void()> _resetProgress;
};
