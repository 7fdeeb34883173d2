#pragma once
// The accessibility section of the settings document: the colour-blind setting (the palette
// and patterns the views show; the paint and the ranking stay as they are), reduced motion
// (no camera shake, hit stop or springs, and a smaller win confetti) and the text size of the
// UI (the canvas pass's text scale; nothing of the game's own state depends on it). Every change is stored at
// once; the command line's --colour-blind and --reduced-motion set them for one run only.
#include <optional>
#include <string>

#include "game/settings/SettingsDocument.h"

class LevelFeedback;
namespace Tessel::Scripts::Views {
class FxView;
}

class AccessSettings {
  public:
    // Of the win confetti, this share is kept with reduced motion.
    static constexpr float kCalmConfetti = 0.25f;

    // The document outlives this.
    explicit AccessSettings(SettingsDocument& document);

    // Loads the document unless its owner already has, and shows the colour-blind setting.
    void Load();
    Theme::ColorBlindMode colorBlind() const;
    // The stored choice; "system" reads the platform's preference.
    bool reducedMotion() const;
    // Stored at once (and shown at once: the colours of views made later, the ground now).
    void SetColorBlind(Theme::ColorBlindMode mode);
    void SetReducedMotion(bool on);
    // The UI text's size in per cent (one of SettingsDocument::kTextSizes); stored and shown at once.
    int textSize() const { return _document.values().access.textSize; }
    void SetTextSize(int percent);
    // For this run only, whatever is stored.
    void SetColorBlindForRun(Theme::ColorBlindMode mode);
    void SetReducedMotionForRun(bool on);

    // What differs from the defaults, for the log at the start ("" when nothing does):
    // "colour-blind red-green, reduced motion (the system asks for it)".
    std::string Summary() const;

    // Reduced motion on the feedback and on the win effect's particles; a later change of the
    // setting is applied to them at once.
    void ApplyMotion(LevelFeedback& feedback, Tessel::Scripts::Views::FxView* winFx);

  private:
    void ShowColors() const;
    void ShowTextSize() const;

    SettingsDocument& _document;
    std::optional<Theme::ColorBlindMode> _colorBlindForRun;
    std::optional<bool> _reducedMotionForRun;
    void Reapply();

    LevelFeedback* _feedback = nullptr;
    Tessel::Scripts::Views::FxView* _winFx = nullptr;
    Tessel::Scripts::Views::FxView* _calmedFx = nullptr;
    bool _fxCalm = false;
};
