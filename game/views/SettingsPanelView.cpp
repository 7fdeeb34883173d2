/*
 * Builds the settings panel's rows and works them from three sides: clicks, keys and controls on
 * the page. All three end in the same few methods, which change a setting through SettingsRows;
 * Refresh then rewrites the texts, colours the focus and has Mirror send the whole state to the
 * page. Setup has to come first, as Open and Mirror do nothing until the rows exist. While the
 * panel is open the game's time scale is 0, and both Close and OnDestroy put the earlier one back.
 */
#include "game/views/SettingsPanelView.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/platform/PageControls.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/GameData.h"

using engine::Vector2;
using Row = SettingsRows::Row;

namespace {

const engine::Color kRowBack{0.13f, 0.15f, 0.21f, 1};
const engine::Color kRowFocus{0.11f, 0.27f, 0.55f, 1};
const engine::Color kStepBack{0.24f, 0.27f, 0.35f, 1};
const engine::Color kButtonBack{0.05f, 0.06f, 0.1f, 0.72f};  // as the speaker button
const engine::Color kButtonFocus{0.11f, 0.27f, 0.55f, 1};
const engine::Color kLabelInk{1, 1, 1, 1};
const engine::Color kValueInk{1, 0.86f, 0.36f, 1};

// Sets all of a rectangle's placement at once. The object must have a UiRect, as it is not checked
// here. Where the anchors span the parent, size is added to that span, so a negative one is an
// inset.
engine::UiRect* Place(engine::SceneObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                      Vector2 position, Vector2 size) {
    engine::UiRect* r = o->uiRect();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    return r;
}

engine::TextLabel* AddLabel(engine::SceneObject* o, float size, engine::TextLabel::Alignment align,
                            engine::Color ink) {
    auto* t = o->AddComponent<engine::TextLabel>();
    t->fontSize = size;
    t->alignment = align;
    t->color = ink;
    // The text lets clicks through to the button it lies on.
    t->raycastTarget = false;
    return t;
}

}  // namespace

void SettingsPanelView::DescribeFields(engine::FieldList<SettingsPanelView>& f) {
    f.Add("_openButton", &SettingsPanelView::_openButton);
    f.Add("_openButtonBack", &SettingsPanelView::_openButtonBack);
    f.Add("_modal", &SettingsPanelView::_modal);
    f.Add("_backdrop", &SettingsPanelView::_backdrop);
    f.Add("_list", &SettingsPanelView::_list);
    f.Add("_title", &SettingsPanelView::_title);
    f.Add("_rowHeight", &SettingsPanelView::_rowHeight);
    f.Add("_rowSpacing", &SettingsPanelView::_rowSpacing);
    f.Add("_fontSize", &SettingsPanelView::_fontSize);
}

// Binds the two buttons, hides the panel and builds the rows, then makes the first Refresh, which
// also tells the page. The old click handlers are cleared so that one click opens or closes once.
void SettingsPanelView::Setup(SettingsRows::Hooks hooks) {
    _rows = std::make_unique<SettingsRows>(std::move(hooks));
    if (_openButton) {
        _openButton->onClick.clear();
        _openButton->onClick.push_back([this] { Open(); });
    }
    if (_backdrop) {
        _backdrop->onClick.clear();
        _backdrop->onClick.push_back([this] { Close(); });
    }
    if (_modal) _modal->SetActive(false);
    BuildRows();
    // The page may call at any time, so the handler holds a Ref and does nothing once the view is
    // gone.
    engine::SetPageControlHandler([view = engine::Ref<SettingsPanelView>(this)](int control, int value) {
        if (auto* v = view.get()) v->OnPageControl(control, value);
    });
    Refresh();
}

void SettingsPanelView::OnDestroy() {
    engine::SetPageControlHandler(nullptr);
    auto& ctx = context();
    if (ctx.hasSystems()) ctx.keys().escapeTaken = false;
    // A view destroyed while open would otherwise leave the game standing still at time scale 0.
    if (_open) ctx.time.timeScale = _timeScale;
}

void SettingsPanelView::BuildRows() {
    _views.clear();
    engine::UiRect* list = _list.get();
    if (!list) return;
    engine::Scene& scene = context().scene();
    using A = engine::TextLabel::Alignment;
    for (int i = 0; i < SettingsRows::kCount; ++i) {
        const Row row = SettingsRows::At(i);
        RowView v;
        v.object = scene.CreateObject(std::string("Row_") + SettingsRows::Name(row), list, true);
        v.object->SetLayer(5);
        // Each row spans the list's width and hangs from its top: with a height of 50 and a
        // spacing of 6, row 2 lies 112 down.
        Place(v.object, {0, 1}, {1, 1}, {0.5f, 1}, {0, -i * (_rowHeight + _rowSpacing)}, {0, _rowHeight});
        v.back = v.object->AddComponent<engine::Image>();
        v.back->color = kRowBack;
        auto* button = v.object->AddComponent<engine::Button>();
        button->clickSound = "Audio/Click";
        // Focus first, then the step: on the Close row the step clears the focus, and the other
        // order would set it again on a closed panel.
        button->onClick.push_back([this, i] {
            SetFocus(i);
            Step(i, 1);
        });
        engine::SceneObject* label = scene.CreateObject("Label", &v.object->transform(), true);
        label->SetLayer(5);
        if (row == Row::Close) {
            Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0});
            v.label = AddLabel(label, _fontSize, A::MiddleCenter, kLabelInk);
        } else {
            // The label has the left 55% of the row, starting 12 in and ending 4 short of the
            // value's part.
            Place(label, {0, 0}, {0.55f, 1}, {0, 0.5f}, {12, 0}, {-16, 0});
            v.label = AddLabel(label, _fontSize, A::MiddleLeft, kLabelInk);
            engine::SceneObject* value = scene.CreateObject("Value", &v.object->transform(), true);
            value->SetLayer(5);
            const bool arrows = !SettingsRows::IsSwitch(row);
            // The arrow buttons take 4 + 40 units at the left and 6 + 40 at the right; 96 less in
            // width keeps the centred value 48 from both sides, clear of them. A switch has no
            // arrows and needs only 8 on each side.
            Place(value, {0.55f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {arrows ? -96.0f : -16.0f, 0});
            v.value = AddLabel(value, _fontSize, A::MiddleCenter, kValueInk);
            if (arrows) {
                for (int step : {-1, 1}) {
                    engine::SceneObject* a =
                        scene.CreateObject(step < 0 ? "Back" : "On", &v.object->transform(), true);
                    a->SetLayer(5);
                    engine::UiRect* r = step < 0
                                            ? Place(a, {0.55f, 0}, {0.55f, 1}, {0, 0.5f}, {4, 0}, {40, -8})
                                            : Place(a, {1, 0}, {1, 1}, {1, 0.5f}, {-6, 0}, {40, -8});
                    a->AddComponent<engine::Image>()->color = kStepBack;
                    auto* b = a->AddComponent<engine::Button>();
                    b->clickSound = "Audio/Click";
                    // Captures i and step by value, as both loops have moved on by the time of a
                    // click.
                    b->onClick.push_back([this, i, step] {
                        SetFocus(i);
                        Step(i, step);
                    });
                    engine::SceneObject* glyph = scene.CreateObject("Glyph", &a->transform(), true);
                    glyph->SetLayer(5);
                    Place(glyph, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
                    AddLabel(glyph, _fontSize, A::MiddleCenter, kLabelInk)->text = step < 0 ? "◀" : "▶";
                    (step < 0 ? v.back1 : v.on1) = r;
                }
            }
        }
        // Pushed in row order, so an index into _views is also the index for SettingsRows::At;
        // Refresh, ShowFocus and rowRect count on it.
        _views.push_back(v);
    }
}

void SettingsPanelView::Open() {
    // A second Open must stop here: it would save the 0 set by the first as the scale to restore,
    // and Close would then leave the game stopped.
    if (_open || !_rows) return;
    _open = true;
    _buttonFocused = false;
    auto& time = context().time;
    _timeScale = time.timeScale;
    time.timeScale = 0;
    if (_modal) _modal->SetActive(true);
    // A row the page has focused beforehand keeps the focus; otherwise it starts at the first.
    if (_focus < 0) _focus = 0;
    Refresh();
}

void SettingsPanelView::Close() {
    if (!_open) return;
    _open = false;
    context().time.timeScale = _timeScale;
    if (_modal) _modal->SetActive(false);
    // No row is focused while closed, so the next Open starts at the top again.
    _focus = -1;
    Refresh();
}

void SettingsPanelView::SetFocus(int row) {
    // -1 is allowed and means no row; any other index outside the list leaves the focus as it is.
    if (row < -1 || row >= SettingsRows::kCount) return;
    _focus = row;
    ShowFocus();
    Mirror();
}

// Moves a row's setting by step, which is -1 or 1 from the callers here. On the Close row either
// one closes the panel, and Close does its own Refresh.
void SettingsPanelView::Step(int row, int step) {
    if (!_rows || row < 0 || row >= SettingsRows::kCount) return;
    if (SettingsRows::At(row) == Row::Close) {
        Close();
        return;
    }
    _rows->Change(SettingsRows::At(row), step);
    Refresh();
}

// Closed, the keys serve only the open button: Tab puts the focus on it or takes it off, and
// Enter, Space and Escape count only while it is there. Open, they move among the rows and change
// them.
void SettingsPanelView::OnKey(const engine::KeyInput& key) {
    using engine::Key;
    const int n = SettingsRows::kCount;
    if (!_open) {
        if (key.key == Key::Tab) {
            _buttonFocused = !_buttonFocused;
            ShowFocus();
        } else if ((key.key == Key::Enter || key.key == Key::Space) && _buttonFocused) {
            Open();
        } else if (key.key == Key::Escape && _buttonFocused) {
            _buttonFocused = false;
            ShowFocus();
        }
        return;
    }
    switch (key.key) {
        case Key::Tab:
            // Wraps both ways. The remainder of a negative number is negative in C++, hence the
            // added n: with 5 rows, Shift+Tab on row 0 gives (-1 + 5) % 5 = 4.
            SetFocus(((_focus + (key.shift ? -1 : 1)) % n + n) % n);
            break;
        case Key::Up:
            // Without a focus (-1), Up goes to the last row and Down to the first, the same as
            // when wrapping round.
            SetFocus(_focus <= 0 ? n - 1 : _focus - 1);
            break;
        case Key::Down:
            SetFocus(_focus < 0 || _focus >= n - 1 ? 0 : _focus + 1);
            break;
        case Key::Left:
        case Key::Right:
            // Left and Right are for choosing a value; without this test they would close the
            // panel from the Close row.
            if (_focus >= 0 && SettingsRows::At(_focus) != Row::Close)
                Step(_focus, key.key == Key::Left ? -1 : 1);
            break;
        case Key::Enter:
        case Key::Space:
            if (_focus >= 0) Step(_focus, 1);
            break;
        case Key::Escape:
            Close();
            break;
    }
}

void SettingsPanelView::Update() {
    auto& keys = context().keys();
    keys.DrainInto(_keys);
    // In the order pressed, each key meeting the state the one before it left: Tab and then Enter
    // within one frame open the panel.
    for (const engine::KeyInput& k : _keys) OnKey(k);
    // Set after the keys, so that it tells the state they leave. It covers the focused open button
    // too, since Escape takes the focus off it.
    keys.escapeTaken = _open || _buttonFocused;
    // Catches a change of language made elsewhere as well. Refresh stores the generation, so this
    // runs once per change.
    if (_shownLanguageGeneration != GameData::Current().stringsGeneration()) Refresh();
    // The page places its elements by the drawn ones: tell it again once the screen is laid out
    // and whenever its size changes.
    const engine::Screen& screen = context().screen;
    if (screen.width != _mirroredWidth || screen.height != _mirroredHeight) {
        _mirroredWidth = screen.width;
        _mirroredHeight = screen.height;
        Mirror();
    }
}

// The control is -1 to open (value not 0) or close, -2 to focus the row in value, or a row's
// index, with value then the choice itself. That is why it calls Choose, where Step, which moves
// from the present choice, calls Change.
void SettingsPanelView::OnPageControl(int control, int value) {
    if (control == -1) {
        value ? Open() : Close();
    } else if (control == -2) {
        SetFocus(value);
    } else if (_rows && control >= 0 && control < SettingsRows::kCount) {
        if (SettingsRows::At(control) == Row::Close) {
            Close();
            return;
        }
        _rows->Choose(SettingsRows::At(control), value);
        Refresh();
    }
}

// Writes all texts anew, since a change of language alters the title and every label, not just the
// row that was touched. Mirror comes last and tells the page the same state.
void SettingsPanelView::Refresh() {
    _shownLanguageGeneration = GameData::Current().stringsGeneration();
    if (_title) _title->SetText(GameText("settings.title"));
    if (_rows)
        for (int i = 0; i < static_cast<int>(_views.size()); ++i) {
            const Row row = SettingsRows::At(i);
            if (_views[i].label) _views[i].label->SetText(_rows->Label(row));
            // The Close row has a label but no value.
            if (_views[i].value) _views[i].value->SetText(_rows->Value(row));
        }
    ShowFocus();
    Mirror();
}

void SettingsPanelView::ShowFocus() {
    // With _focus at -1 no index matches, and every row gets the plain colour.
    for (int i = 0; i < static_cast<int>(_views.size()); ++i)
        if (_views[i].back) _views[i].back->color = i == _focus ? kRowFocus : kRowBack;
    if (_openButtonBack) _openButtonBack->color = _buttonFocused ? kButtonFocus : kButtonBack;
}

namespace {

// Where a rectangle is on the screen, as shares of its width and height from the top left: the
// page lays its elements over the drawn ones with it.
nlohmann::json ShareOfScreen(engine::UiRect* r, const engine::Screen& screen) {
    // Null becomes a JSON null: there is no place to tell.
    if (!r || screen.width <= 0 || screen.height <= 0) return nullptr;
    engine::Vector3 c[4];
    r->GetWorldCorners(c);
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // Four decimals are steps of 0.0001, a fifth of a pixel on a screen 2000 wide.
    auto round = [](float v) { return std::round(v * 10000.0f) / 10000.0f; };
    // Left, top, width, height, from the lower left corner c[0] and the upper right c[2]. World y
    // grows upwards, so the top is 1 minus its share: on a 1000 x 500 screen, corners (100, 300)
    // and (400, 400) give 0.1, 0.2, 0.3, 0.2.
    return {round(c[0].x / w), round(1 - c[2].y / h), round((c[2].x - c[0].x) / w),
            round((c[2].y - c[0].y) / h)};
}

}  // namespace

// Sends the whole state each time, so the page needs nothing from earlier calls. A row's place is
// null while the panel is closed, as it is not drawn then, but its texts and choices are sent all
// the same.
void SettingsPanelView::Mirror() {
    if (!_rows) return;
    const engine::Screen& screen = context().screen;
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < SettingsRows::kCount; ++i) {
        const Row row = SettingsRows::At(i);
        nlohmann::json r = {{"name", SettingsRows::Name(row)},
                            {"label", _rows->Label(row)},
                            {"rect", _open ? ShareOfScreen(rowRect(i), screen) : nullptr}};
        // The Close row has nothing to choose and is sent without these three entries.
        if (row != Row::Close) {
            nlohmann::json choices = nlohmann::json::array();
            for (int c = 0; c < _rows->ChoiceCount(row); ++c) choices.push_back(_rows->ChoiceText(row, c));
            r["switch"] = SettingsRows::IsSwitch(row);
            r["choice"] = _rows->Choice(row);
            r["choices"] = std::move(choices);
        }
        rows.push_back(std::move(r));
    }
    const nlohmann::json doc = {
        {"open", _open},
        {"title", GameText("settings.title")},
        {"button", GameText("settings.button")},
        {"buttonRect", ShareOfScreen(_openButton ? _openButton->sceneObject().uiRect() : nullptr, screen)},
        {"focus", _focus},
        {"rows", std::move(rows)}};
    engine::MirrorPageControls(doc.dump());
}

// Null for a row that was not built; Mirror asks for every row even when there is no list to build
// them in.
engine::UiRect* SettingsPanelView::rowRect(int row) const {
    return row >= 0 && row < static_cast<int>(_views.size()) ? _views[row].object->uiRect() : nullptr;
}

// Only rows built with arrows have these rectangles: a negative step asks for the left one, any
// other for the right.
engine::UiRect* SettingsPanelView::stepRect(int row, int step) const {
    if (row < 0 || row >= static_cast<int>(_views.size())) return nullptr;
    return step < 0 ? _views[row].back1 : _views[row].on1;
}
