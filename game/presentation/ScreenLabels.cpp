/*
 * Works out in one pass where the ball labels and then the gate pop-ups go, all in world-space
 * rectangles. Arrange builds a single LabelLayout from the canvas, blocks out what TopUiRects
 * finds, places the visible labels and shifts their views. The same layout then goes to the
 * pop-ups, which therefore come second. The heights chosen are kept for the next call, so calls
 * depend on each other in order.
 */
#include "game/presentation/ScreenLabels.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/Canvas.h"
#include "game/scene/ViewController.h"
#include "game/views/GatePopupView.h"
#include "game/views/LabelLayout.h"
#include "game/views/PlayerInfoPositioner.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"

namespace {

// The smallest upright rectangle around the four corners, so the order of the corners or a
// rotation does not matter; depth is dropped.
engine::Rect WorldRect(const engine::UiRect& r) {
    engine::Vector3 c[4];
    r.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const engine::Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// An object that is active itself but sits under an inactive parent counts as hidden.
bool Shown(const engine::Transform& t) {
    return t.sceneObject().activeInHierarchy();
}

}  // namespace

std::vector<engine::Rect> ScreenLabels::TopUiRects(ViewController& vc) {
    std::vector<engine::Rect> out;
    auto& ui = vc.uiViews();
    engine::Transform* root = ui.canvasRoot();
    if (!root) return out;
    RankingViews* ranking = ui.ranking();
    // The ranking's own rectangle is only its anchor: its plates are what shows, and they move.
    if (ranking && Shown(ranking->transform()))
        for (engine::Transform* plate : ranking->transform().children())
            if (engine::UiRect* r = plate->asUiRect(); r && Shown(*plate)) out.push_back(WorldRect(*r));
    for (engine::Transform* child : root->children()) {
        engine::UiRect* r = child->asUiRect();
        // The ranking is skipped here because its plates were already added one by one above.
        if (!r || !Shown(*child) || (ranking && &child->sceneObject() == &ranking->sceneObject())) continue;
        // Both anchors must be at the top: a panel stretched over the full height (0 to 1) would
        // otherwise block the whole screen.
        if (r->anchorMin().y == 1 && r->anchorMax().y == 1) out.push_back(WorldRect(*r));
    }
    return out;
}

void ScreenLabels::Arrange() {
    engine::Transform* root = _vc->uiViews().canvasRoot();
    engine::UiRect* canvasRect = root ? root->asUiRect() : nullptr;
    if (!canvasRect) return;
    const auto* canvas = root->sceneObject().GetComponent<engine::Canvas>();
    const float scale = canvas ? canvas->scaleFactor : 1;
    const engine::Rect whole = WorldRect(*canvasRect);
    const float margin = kMargin * scale;
    // At scale 2 the margin is 16, so a canvas 1000 wide leaves 968. The size stops at 0 when the
    // canvas is smaller than two margins.
    const engine::Rect screen(whole.x + margin, whole.y + margin, std::max(0.0f, whole.width - 2 * margin),
                              std::max(0.0f, whole.height - 2 * margin));
    LabelLayout layout(screen, kGap * scale);
    for (const engine::Rect& r : TopUiRects(*_vc)) layout.KeepClear(r);

    std::vector<PlayerInfoView*> views;
    std::vector<LabelLayout::Label> wanted;
    if (_positioner)
        for (size_t i = 0; i < _positioner->count(); ++i) {
            PlayerInfoView* v = _positioner->view(i);
            if (!v || !Shown(v->transform())) continue;
            // Hidden labels are left out of views and wanted alike, so one index fits both lists
            // below; the label itself carries the positioner's index.
            views.push_back(v);
            LabelLayout::Label label{v->Arrange(), static_cast<int>(i)};
            for (const auto& [view, y] : _lastY)
                if (view == v) label.previousY = y;
            wanted.push_back(label);
        }
    const std::vector<engine::Rect> placed = layout.Place(wanted);
    for (size_t i = 0; i < views.size(); ++i) {
        engine::Transform& t = views[i]->transform();
        const engine::Vector3 at = t.position();
        // The position need not be a corner of the rectangle, so the view moves by the difference:
        // wanted at x 100 and placed at 112, it shifts by 12.
        t.SetPosition(
            {at.x + placed[i].x - wanted[i].wanted.x, at.y + placed[i].y - wanted[i].wanted.y, at.z});
    }
    // Rebuilt from the visible labels only, so a label hidden for a frame starts again without a
    // previous height.
    _lastY.clear();
    for (size_t i = 0; i < views.size(); ++i) _lastY.emplace_back(views[i], placed[i].y);

    if (GatePopupView* popups = _vc->guidance().gatePopups(); popups && Shown(popups->transform()))
        popups->KeepApart(layout);
}
