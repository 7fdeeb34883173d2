#pragma once
// The settings panel: a button in the top UI opens a modal over the play view that lists every
// setting (SettingsRows) with its value. While it is open the level stands still (game time
// stops), and every press lands on the panel or its backdrop, never on the play field, so a tap
// there is never a shot. Each change is stored and shown at once.
//
// Touch and mouse: a tap on a row moves its value one step on (a switch flips), its ◀ and ▶
// step back and on; "Close" or a tap on the backdrop closes. Keys: Tab (Shift+Tab) or the
// arrows up and down move between rows, left and right step the value, Enter or Space step it
// on (or close, on "Close"), Escape closes. With the panel closed, Tab gives the settings
// button the keyboard focus and Enter or Space then opens the panel.
//
// On the web the same rows are mirrored by real, labelled page elements (PageControls): their
// changes come back here as (row, choice), the control -1 opens (value 1) or closes (0) the
// panel, and -2 moves the keyboard focus to the row given.
#include <memory>
#include <vector>

#include "engine/platform/KeyQueue.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/settings/SettingsRows.h"

namespace engine {
class Button;
class Image;
class TextLabel;
class UiRect;
}  // namespace engine

class SettingsPanelView : public engine::Component {
    ENGINE_COMPONENT(SettingsPanelView)
  public:
    engine::Ref<engine::Button> _openButton;     // the settings button in the top UI
    engine::Ref<engine::Image> _openButtonBack;  // shows the button's keyboard focus
    engine::Ref<engine::SceneObject> _modal;     // the backdrop and the panel, shown while open
    engine::Ref<engine::Button> _backdrop;       // a press beside the panel closes it
    engine::Ref<engine::UiRect> _list;           // the rows are made in here, from the top
    engine::Ref<engine::TextLabel> _title;
    float _rowHeight = 44;
    float _rowSpacing = 4;
    float _fontSize = 24;

    void Setup(SettingsRows::Hooks hooks);
    void OnDestroy() override;
    void Update() override;

    bool isOpen() const { return _open; }
    void Open();
    void Close();
    // The row with the keyboard focus (-1: none).
    int focus() const { return _focus; }
    void SetFocus(int row);
    // A key as the panel takes it (Update reads them from the key queue).
    void OnKey(const engine::KeyInput& key);
    // A tap on a row, or on its ◀ (-1) and ▶ (+1).
    void Step(int row, int step);
    // Shows every row's value anew (after a change, or the language).
    void Refresh();
    // The screen rectangle (pixels) of a row, and of its ◀ or ▶; for tests and the page.
    engine::UiRect* rowRect(int row) const;
    engine::UiRect* stepRect(int row, int step) const;
    const SettingsRows* rows() const { return _rows.get(); }

  private:
    struct RowView {
        engine::SceneObject* object = nullptr;
        engine::Image* back = nullptr;
        engine::TextLabel* label = nullptr;
        engine::TextLabel* value = nullptr;
        engine::UiRect* back1 = nullptr;  // ◀
        engine::UiRect* on1 = nullptr;    // ▶
    };
    void BuildRows();
    void ShowFocus();
    void Mirror();
    void OnPageControl(int control, int value);

    std::unique_ptr<SettingsRows> _rows;
    std::vector<RowView> _views;
    std::vector<engine::KeyInput> _keys;
    bool _open = false;
    bool _buttonFocused = false;
    int _focus = -1;
    float _timeScale = 1;
    int _shownLanguageGeneration = -1;
    int _mirroredWidth = -1, _mirroredHeight = -1;
};
