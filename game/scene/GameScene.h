#pragma once
// The component on the scene root that starts the game's own logic: it creates the debug
// menu, sets the frame rate and the render resolution, builds the rules, the presentation and
// the level loop, runs the loop for ever and forwards the frame callbacks to it. It is the game
// the app drives (IGame), made by GameFactory.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/scene/DebugParameters.h"
#include "game/scene/IGame.h"

class ViewController;
class GameRule;
class Presenter;
class LevelModel;
class SettingsDocument;
class SoundSettings;
class AccessSettings;
class ProgressKeeper;
namespace Plover::AdManager {
class AdManager;
}
namespace Tessel::Scripts::GameCycles {
class GameCycle;
}
namespace Tessel::Scripts::Debugs {
class DebugShortcut;
}
namespace Tessel::Scripts::Utils {
class StepRoutineDelegator;
}
namespace Tessel::Scripts::Models {
class ILevelModel;
}

class GameScene : public engine::Component, public IGame {
    ENGINE_COMPONENT(GameScene)
  public:
    GameScene();
    ~GameScene() override;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    bool initialized() const { return _initialized; }
    // The presentation, once the main routine has built it (null before).
    Presenter* presenter() const { return _presenter.get(); }
    GameRule* rule() const { return _rule.get(); }

    // IGameStatus: what the app asks each frame.
    bool resultListShown() const override;
    bool isPlayingLevel() const override;
    int levelsEnded() const override;
    int targetFrameRate() const override;
    bool nothingToPlay() const override;
    std::string settingsNotStored() const override;
    StateCheck stateCheck() const override;
    // IGame: what the app reads of the levels played.
    const std::vector<LevelReport>& levelReports() const override { return _levelReports; }
    bool territoryChartArea(engine::Rect& area) const override;
    // Headless demo support: the user's ball is played by the computer.
    void SetUserAutoplay(bool on);
    // Silent for this run (the command line's --mute), whatever the stored settings say; set
    // before the component wakes.
    void SetMutedForRun(bool on) { _mutedForRun = on; }
    // For this run only (the command line's --colour-blind and --reduced-motion), whatever is
    // stored; set before the component wakes.
    void SetColorBlindForRun(int mode) { _colorBlindForRun = mode; }
    void SetReducedMotionForRun(bool on) { _reducedMotionForRun = on; }
    // The language of this run (the command line's --lang) and the system's locale name (see
    // Language::Choose); set before the component wakes. Neither set: the settings' choice, and
    // English when that is "auto", so that a test's scene never depends on its machine.
    void SetLanguageForRun(std::string code) { _languageForRun = std::move(code); }
    void SetSystemLocale(std::string name) { _systemLocale = std::move(name); }
    // See GameOptions; set before the component wakes.
    void SetKeepProgress(bool on) { _keepProgress = on; }
    void SetTitleCard(bool on) { _titleCard = on; }
    // The run's progress (stored or counted for this run only), made when the component wakes.
    ProgressKeeper* progress() const { return _progress.get(); }
    // Back to a fresh progress (the debug menu's button).
    void ResetProgress();
    // Shows the string table of `code` (one of Language::Supported()) from now on: the authored
    // texts on screen change at once, the others as they are next set. Any other code is logged
    // and changes nothing.
    void ShowLanguage(const std::string& code);
    SoundSettings* soundSettings() const { return _soundSettings.get(); }
    AccessSettings* accessSettings() const { return _accessSettings.get(); }
    // The settings document, read when the component wakes.
    SettingsDocument* settings() const { return _settings.get(); }
    // Replaces the level list read from the data files; takes effect when set before the
    // component wakes (tests and tools load the scene with hooks suspended to do so).
    void OverrideLevelModels(std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> models) {
        _overrideModels = std::move(models);
        _hasOverride = true;
    }

  private:
    engine::StepRoutine CoMain();
    void ShowNothingToPlay();

    engine::Ref<ViewController> _viewController;
    std::string _levelList = "levels";  // resource path of the level list
    std::vector<std::shared_ptr<LevelModel>> _levelModels;
    std::vector<std::shared_ptr<Tessel::Scripts::Models::ILevelModel>> _overrideModels;
    bool _hasOverride = false;
    engine::Ref<Plover::AdManager::AdManager> _adManager;
    DebugParameters _debugParameters;
    bool _initialized = false;
    bool _userAutoplay = false;
    bool _mutedForRun = false;
    int _colorBlindForRun = -1;  // a Theme::ColorBlindMode; -1: as stored
    bool _reducedMotionForRun = false;
    std::string _languageForRun;
    std::string _systemLocale;
    bool _keepProgress = false;
    bool _titleCard = false;
    std::unique_ptr<SettingsDocument> _settings;  // before its users: they hold it
    std::unique_ptr<SoundSettings> _soundSettings;
    std::unique_ptr<AccessSettings> _accessSettings;
    std::unique_ptr<ProgressKeeper> _progress;
    std::unique_ptr<GameRule> _rule;
    std::unique_ptr<Tessel::Scripts::Utils::StepRoutineDelegator> _delegator;
    std::unique_ptr<Presenter> _presenter;
    std::unique_ptr<Tessel::Scripts::GameCycles::GameCycle> _cycle;
    std::unique_ptr<Tessel::Scripts::Debugs::DebugShortcut> _debugShortcut;
    std::vector<LevelReport> _levelReports;
};
