/*
 * Shows the end of a level: Setup creates the rows, ShowHeading fills the texts above them, and
 * ApplyLayout measures what is there and places it all. The layout pass reads the live rows, so it
 * follows Setup and Dispose without being told. It ends in FitLabels, which needs the widths just
 * set and the font sizes that Awake recorded. The Retry button only sets a flag, which the owner
 * reads through retryRequested and the next Setup clears.
 */
#include "game/views/ResultView.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VerticalLayout.h"
#include "game/rules/GameData.h"
#include "game/views/Announcements.h"

namespace {
// The heading's lines and the footer, from the top of the panel down.
constexpr float kPad = 10;
constexpr float kLevelHeight = 30;
constexpr float kBannerHeight = 52;
constexpr float kStarsHeight = 48;
constexpr float kGap = 10;
constexpr float kFooterHeight = 56;
constexpr float kRetryWidth = 170;
constexpr float kRowHeight = 48;  // when no row tells its own
constexpr float kSideChartMinHeight = 150;

// Puts a rectangle by its top left corner, measured from the parent's top left. Anchored y grows
// upwards, hence the minus. Null is skipped, so the optional parts need no check at the calls.
void Place(engine::UiRect* r, float x, float yFromTop, float w, float h) {
    if (!r) return;
    r->SetAnchors({0, 1}, {0, 1});
    r->SetPivot({0, 1});
    r->SetAnchoredPosition({x, -yFromTop});
    r->SetSizeDelta({w, h});
}

engine::UiRect* RectOf(engine::Component* c) {
    return c ? c->sceneObject().uiRect() : nullptr;
}
}  // namespace

void ResultView::DescribeFields(engine::FieldList<ResultView>& f) {
    f.Add("_listRoot", &ResultView::_listRoot)
        .Add("_playerInfoTemplate", &ResultView::_playerInfoTemplate)
        .Add("_continueHint", &ResultView::_continueHint)
        .Add("_levelLabel", &ResultView::_levelLabel)
        .Add("_title", &ResultView::_title)
        .Add("_banner", &ResultView::_banner)
        .Add("_stars", &ResultView::_stars)
        .Add("_chart", &ResultView::_chart)
        .Add("_retryButton", &ResultView::_retryButton)
        .Add("_keepClear", &ResultView::_keepClear)
        .Add("_fitToScreen", &ResultView::_fitToScreen)
        .Add("_winColor", &ResultView::_winColor);
}

// Records each label's font size before FitLabels can change it; the recorded size is what every
// later fit starts from. The width of -1 stands for "not measured yet".
void ResultView::Awake() {
    auto fit = [this](engine::TextLabel* t) {
        if (t) _fitted.push_back({engine::Ref<engine::TextLabel>(t), t->fontSize, {}, -1});
    };
    fit(_levelLabel.get());
    fit(_banner.get());
    fit(_stars.get());
    if (_title) fit(_title->sceneObject().GetComponent<engine::TextLabel>());
    if (_continueHint) fit(_continueHint->GetComponent<engine::TextLabel>());
    if (_retryButton) fit(_retryButton->sceneObject().GetComponentInChildren<engine::TextLabel>(true));
    if (_chart)  // its scale and its title, narrower beside the rows
        for (engine::TextLabel* t : _chart->sceneObject().GetComponentsInChildren<engine::TextLabel>(true))
            fit(t);
    // The handler holds a Ref and not the bare pointer, so a click that comes after the view is
    // gone does nothing.
    if (engine::Button* b = _retryButton.get())
        b->onClick.push_back([view = engine::Ref<ResultView>(this)] {
            if (ResultView* v = view.get()) v->_retryRequested = true;
        });
}

void ResultView::Setup(const std::vector<PlayerResultModel>& models) {
    // Both resets come before the early returns, so even an empty list hides the footer and
    // forgets an earlier Retry.
    SetContinueHintVisible(false);
    _retryRequested = false;
    if (models.empty()) return;
    engine::EngineContext& ctx = engine::Ctx();
    ResultPlayerInfoView* tmpl = _playerInfoTemplate.get();
    engine::UiRect* root = _listRoot.get();
    if (!tmpl || !root) {
        ctx.log.Error("[ResultView] '" + name() + "' needs a list root and a row template");
        return;
    }
    // Sorts pointers, so the caller's list keeps its order. They point into models and are used
    // only within this call.
    std::vector<const PlayerResultModel*> order;
    for (auto& m : models) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    for (const PlayerResultModel* m : order) {
        ResultPlayerInfoView* row = ctx.scene().Instantiate(*tmpl, root);
        if (!row) continue;
        row->Setup(m->rank, m->displayName, m->value, m->color);
        row->SetHighlight(m->isUser);
        // Rows are added to those already held: without a Dispose in between, the rows of an
        // earlier list would stay above the new ones.
        _playerInfoViews.emplace_back(row);
    }
    Announcements::ResultList(models);
}

// Changes texts and the banner's colour only. A text too long for its place is shrunk by the
// FitLabels of the next ApplyLayout.
void ResultView::ShowHeading(int levelNumber, const ResultGrade& grade) {
    const StringTable& strings = GameData::Current().strings();
    if (auto* t = _levelLabel.get())
        t->text = strings.Format("result.level", {{"n", std::to_string(levelNumber)}});
    if (auto* t = _banner.get()) {
        t->text = grade.BannerText(strings);
        t->color = grade.win() ? _winColor : engine::Color::white();
    }
    if (auto* t = _stars.get()) t->text = ResultGrade::StarText(grade.stars);
}

void ResultView::Dispose() {
    for (auto& row : _playerInfoViews)
        if (ResultPlayerInfoView* r = row.get()) engine::Ctx().scene().Destroy(&r->sceneObject());
    // Forgets the rows at once, though the scene removes them later, so a layout in the same frame
    // already counts none.
    _playerInfoViews.clear();
}

void ResultView::SetContinueHintVisible(bool visible) {
    if (engine::SceneObject* hint = _continueHint.get()) hint->SetActive(visible);
    if (engine::Button* b = _retryButton.get()) b->sceneObject().SetActive(visible);
}

// Reads the hint alone: without a hint object the answer is false even while the Retry button
// shows.
bool ResultView::continueHintVisible() const {
    return _continueHint && _continueHint->activeSelf();
}

// Works in three steps: the panel's full size from its contents, then the free part of the screen
// and the scale that fits it, then the parts from the top down. The parts are placed in unscaled
// units, since the scale is set on the panel as a whole.
void ResultView::ApplyLayout() {
    engine::UiRect* self = sceneObject().uiRect();
    engine::UiRect* screen = transform().parent() ? transform().parent()->asUiRect() : nullptr;
    if (!_fitToScreen || !self || !screen) return;
    const engine::Rect area = screen->rect();
    const float W = area.width, H = area.height;
    // Written as "not greater" so that a NaN size is turned away as well as zero, before anything
    // divides by it.
    if (!(W > 0) || !(H > 0)) return;

    // The rows' height: as many as there are (they are destroyed at the end of the frame, so
    // only live ones count), each of its own height, with the list's spacing.
    int rows = 0;
    float rowHeight = kRowHeight;
    for (auto& ref : _playerInfoViews)
        if (ResultPlayerInfoView* row = ref.get(); row && !row->sceneObject().isDestroyed()) {
            ++rows;
            // The last live row's height stands for all of them, as they are copies of one
            // template.
            if (engine::UiRect* r = row->sceneObject().uiRect()) rowHeight = r->sizeDelta().y;
        }
    float spacing = 0;
    if (engine::UiRect* list = _listRoot.get())
        if (auto* layout = list->sceneObject().GetComponent<engine::VerticalLayout>())
            spacing = layout->spacing;
    // The spacing lies between rows only, one less than the rows: 4 rows of 48 with a spacing of 6
    // take 192 + 18 = 210. The test for zero rows avoids a negative spacing.
    const float listHeight = rows > 0 ? rows * rowHeight + (rows - 1) * spacing : 0;

    const bool side = W > H;  // landscape: the chart beside the rows
    const float headHeight = kPad + kLevelHeight + kBannerHeight + kStarsHeight;
    // Side by side, the taller of list and chart counts; stacked, their heights add up. With a
    // list of 192 and a chart that is 192 in landscape and 192 + 10 + 116 = 318 in portrait.
    const float bodyHeight = side ? std::max(listHeight, _chart ? kSideChartMinHeight : 0.0f)
                                  : listHeight + (_chart ? kGap + kChartHeight : 0.0f);
    const float panelW = kColumnWidth + (side && _chart ? kChartWidth : 0.0f);
    // The heading takes 140, so a body of 318 gives 140 + 318 + 10 + 56 + 10 = 534.
    const float panelH = headHeight + bodyHeight + kGap + kFooterHeight + kPad;

    // Where the panel may go: the screen inside its margin, below whatever must stay clear and
    // shares the panel's columns (in layout units of the screen, from its bottom left).
    float top = H - kMargin, bottom = kMargin;
    const float left = (W - panelW) * 0.5f, right = (W + panelW) * 0.5f;
    const engine::Matrix4x4 toScreen = screen->worldToLocalMatrix();
    for (auto& ref : _keepClear) {
        engine::UiRect* r = ref.get();
        if (!r || !r->sceneObject().activeInHierarchy()) continue;
        engine::Vector3 c[4];
        r->GetWorldCorners(c);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f;
        for (auto& p : c) {
            const engine::Vector3 l = toScreen.MultiplyPoint3x4(p);
            x0 = std::min(x0, l.x - area.xMin());
            x1 = std::max(x1, l.x - area.xMin());
            y0 = std::min(y0, l.y - area.yMin());
        }
        // Only a rectangle that overlaps the panel's columns lowers the top, to a margin below its
        // lower edge. The columns are those of the unscaled panel, so one may count that the
        // shrunken panel would not reach.
        if (x1 > left && x0 < right) top = std::min(top, y0 - kMargin);
    }
    // The tighter of height and width decides: on a screen 400 wide, a 460 panel gets at most 384
    // / 460 = 0.83. The panel is never enlarged, and the lower bound keeps the scale positive even
    // where the kept-clear rectangles leave no room.
    const float scale =
        std::clamp(std::min((top - bottom) / panelH, (W - 2 * kMargin) / panelW), 0.05f, 1.0f);

    self->SetAnchors({0, 0}, {0, 0});
    self->SetPivot({0.5f, 0.5f});
    self->SetSizeDelta({panelW, panelH});
    // The pivot is the centre, so scaling shrinks the panel evenly towards the middle of the free
    // space.
    self->SetAnchoredPosition({W * 0.5f, (top + bottom) * 0.5f});
    self->SetLocalScale({scale, scale, 1});

    float y = kPad;
    const float inner = panelW - 2 * kPad;  // the heading spans the panel
    Place(RectOf(_levelLabel.get()), kPad, y, inner * 0.5f, kLevelHeight);
    Place(_title.get(), kPad + inner * 0.5f, y, inner * 0.5f, kLevelHeight);
    y += kLevelHeight;
    Place(RectOf(_banner.get()), kPad, y, inner, kBannerHeight);
    y += kBannerHeight;
    Place(RectOf(_stars.get()), kPad, y, inner, kStarsHeight);
    y += kStarsHeight;
    const float listX = 12, listW = kColumnWidth - 24;
    Place(_listRoot.get(), listX, y, listW, listHeight);
    if (side)
        Place(_chart.get(), kColumnWidth, y, kChartWidth - 12, bodyHeight);
    else
        Place(_chart.get(), listX, y + listHeight + kGap, listW, kChartHeight);
    // Measured from the panel's bottom; for the 534 panel it is 468, just one gap below the body,
    // which ends at 140 + 318 = 458.
    const float footY = panelH - kPad - kFooterHeight;
    Place(RectOf(_retryButton.get()), listX, footY, kRetryWidth, kFooterHeight);
    engine::UiRect* hint = _continueHint ? _continueHint->uiRect() : nullptr;
    // The hint takes the width the button leaves: 460 - 24 - 170 - 10 = 256 in one column.
    Place(hint, listX + kRetryWidth + kGap, footY, panelW - 2 * listX - kRetryWidth - kGap, kFooterHeight);
    FitLabels();
}

void ResultView::FitLabels() {
    constexpr float kInset = 8;  // text kept this far from its rectangle's sides
    for (FittedLabel& f : _fitted) {
        engine::TextLabel* t = f.label.get();
        engine::UiRect* r = t ? t->sceneObject().uiRect() : nullptr;
        if (!r) continue;
        const float width = r->rect().width - kInset;
        if (t->text == f.text && width == f.width) continue;
        f.text = t->text;
        f.width = width;
        // Back to the authored size before measuring: otherwise a label once shrunk could never
        // grow again when its text gets shorter or its place wider.
        t->fontSize = f.authoredSize;
        const float wide = t->preferredSize().x;
        // A text 400 wide at size 40 in a width of 300 gets 40 * 300 / 400 * 0.98 = 29.4.
        if (wide > width && width > 0)
            t->fontSize = f.authoredSize * width / wide * 0.98f;  // glyph sizes round
    }
}
