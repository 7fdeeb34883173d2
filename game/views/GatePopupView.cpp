/*
 * Keeps a pool of pop-up objects and animates the live ones. Pop claims an entry, fills in its
 * text and colour and places it at once; Update then ages each live entry, places it again from
 * its stored screen point, and hides it when its life is over. KeepApart shifts the results
 * afterwards, so it has to run after Update in a frame to have an effect. Entries stay in the list
 * when hidden, ready for the next Pop.
 */
#include "game/views/GatePopupView.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/Canvas.h"
#include "game/rules/GameData.h"
#include "game/views/LabelLayout.h"
#include "game/views/TextContrast.h"

using namespace engine;

void GatePopupView::DescribeFields(FieldList<GatePopupView>& f) {
    f.Add("_popupTemplate", &GatePopupView::_popupTemplate)
        .Add("_seconds", &GatePopupView::_seconds)
        .Add("_rise", &GatePopupView::_rise)
        .Add("_lift", &GatePopupView::_lift)
        .Add("_poolSize", &GatePopupView::_poolSize)
        .Add("_paddingX", &GatePopupView::_paddingX)
        .Add("_paddingY", &GatePopupView::_paddingY);
}

// An operation without a row in the table gives the bare number.
std::string GatePopupView::OperationText(ArithmeticRule::Operation op, int value) {
    const OperationInfo* row = GameData::Current().operations().Find(op);
    return (row ? row->popup : std::string()) + std::to_string(value);
}

// Adds one hidden entry to the pool, or returns null when there is no template or the copy fails.
// The pointer leads into _popups, so it holds only until the next entry is added.
GatePopupView::Popup* GatePopupView::Make() {
    CanvasGroup* tmpl = _popupTemplate.get();
    if (!tmpl) {
        Ctx().log.Error("[GatePopupView] _popupTemplate is not set; no gate pop-ups");
        return nullptr;
    }
    CanvasGroup* group = Ctx().scene().Instantiate(*tmpl, &transform());
    if (!group) return nullptr;
    Popup p;
    p.group = group;
    // The template's labels: the last one is drawn on top (the text), the first is its shadow.
    auto labels = group->sceneObject().GetComponentsInChildren<TextLabel>(true);
    // A lone label counts as the text and leaves the shadow unset.
    if (!labels.empty()) p.text = labels.back();
    if (labels.size() > 1) p.shadow = labels.front();
    if (auto* backing = group->sceneObject().GetComponentInChildren<Image>(true)) {
        backing->color = GameData::Current().theme().inks().labelBacking;
        p.backing = backing;
    }
    // Place multiplies this size at rest, so a reused label doesn't keep the scale of its last
    // showing.
    if (p.text) p.baseSize = p.text->fontSize;
    group->sceneObject().SetActive(false);
    _popups.push_back(p);
    return &_popups.back();
}

// Takes a hidden entry first, then the oldest live one if the pool is full, and makes a new one
// only when neither is found.
void GatePopupView::Pop(const std::string& text, Color color, Vector2 screenPoint) {
    Popup* slot = nullptr;
    for (auto& p : _popups)
        if (!p.live && p.group) {
            slot = &p;
            break;
        }
    // A full pool takes over the oldest pop-up.
    if (!slot && static_cast<int>(_popups.size()) >= _poolSize)
        for (auto& p : _popups)
            if (p.group && (!slot || p.age > slot->age)) slot = &p;
    // Reached while the pool is below its size, or when none of its entries has a group left.
    if (!slot) slot = Make();
    if (!slot) return;
    slot->live = true;
    slot->age = 0;
    slot->point = screenPoint;
    if (TextLabel* t = slot->text.get()) {
        t->text = text;
        t->color = ShownColor(color);
    }
    if (TextLabel* s = slot->shadow.get()) s->text = text;
    // The newest pop-up is drawn over the older ones.
    slot->group->transform().SetAsLastSibling();
    slot->group->sceneObject().SetActive(true);
    // Without this a reused entry would first appear where its last showing ended.
    Place(*slot);
}

void GatePopupView::Place(Popup& p) {
    CanvasGroup* g = p.group.get();
    if (!g) return;
    // The share of the life that has passed; a life of zero or less counts as over.
    const float t = _seconds > 0 ? std::clamp(p.age / _seconds, 0.0f, 1.0f) : 1;
    // Springs up to 1.3 times its size in the first tenth, settles to 1 by the fourth.
    float size = 1;
    // Starts at half size. At t = 0.05 it is 0.9, at 0.1 it peaks at 1.3, and at 0.175 it is back
    // to 1.15.
    if (t < 0.1f)
        size = 0.5f + 0.8f * (t / 0.1f);
    else if (t < 0.25f)
        size = 1.3f - 0.3f * ((t - 0.1f) / 0.15f);
    // Fast at first, then slowing: at half its life a pop-up has climbed three quarters of _rise,
    // 67.5 of 90 units.
    const float rise = _rise * (1 - (1 - t) * (1 - t));
    // Opaque until 0.6 of the life, half faded at 0.8, gone at 1.
    g->alpha = t < 0.6f ? 1 : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
    for (TextLabel* label : {p.text.get(), p.shadow.get()})
        if (label) label->fontSize = p.baseSize * size;
    // Measured after the font size is set, so that the backing grows and shrinks with the
    // springing text.
    if (Image* backing = p.backing.get(); backing && p.text) {
        // Centred on the text, which is centred in the pop-up's rectangle.
        const Vector2 text = p.text->preferredSize();
        if (UiRect* r = backing->sceneObject().uiRect()) {
            r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            r->SetPivot({0.5f, 0.5f});
            r->SetAnchoredPosition({0, 0});
            r->SetSizeDelta({text.x + 2 * _paddingX, text.y + 2 * _paddingY});
        }
    }
    // The canvas's world coordinates are screen pixels; the heights are layout units.
    const Canvas* canvas = sceneObject().GetComponentInParent<Canvas>();
    // Without a canvas above it, one layout unit counts as one pixel. At scale 2, a lift of 110
    // starts the pop-up 220 pixels above its point.
    const float scale = canvas ? canvas->scaleFactor : 1;
    g->transform().SetPosition(Vector3(p.point.x, p.point.y + (_lift + rise) * scale, 0));
}

// The loop also ends when Make fails, since the pool would then never reach its size. Without a
// template nothing is tried here, and the error is logged at the first Pop instead.
void GatePopupView::Awake() {
    // The whole pool at once: showing pop-ups never makes objects during play.
    if (_popupTemplate)
        while (static_cast<int>(_popups.size()) < _poolSize && Make()) {
        }
}

void GatePopupView::Update() {
    const float dt = Ctx().time.deltaTime;
    for (auto& p : _popups) {
        if (!p.live) continue;
        p.age += dt;
        // An entry whose group is gone is also retired here; Pop then passes over it.
        if (p.age >= _seconds || !p.group) {
            p.live = false;
            if (p.group) p.group->sceneObject().SetActive(false);
            continue;
        }
        Place(p);
    }
}

Color GatePopupView::ShownColor(Color color) const {
    return TextContrast::LegibleOn(color, GameData::Current().theme().inks().labelBacking);
}

// The backing's screen rectangle, or the whole group's when there is no backing; empty if the
// chosen one has no UiRect. Taking the least and greatest of all corners makes their order
// irrelevant.
Rect GatePopupView::Covered(const Popup& p) const {
    const UiRect* r = p.backing ? p.backing->sceneObject().uiRect()
                      : p.group ? p.group->sceneObject().uiRect()
                                : nullptr;
    if (!r) return {};
    Vector3 c[4];
    r->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& q : c) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void GatePopupView::KeepApart(LabelLayout& layout) {
    std::vector<Popup*> live;
    for (auto& p : _popups)
        if (p.live && p.group) live.push_back(&p);
    // Oldest first: the older one holds its place, the newer makes room.
    std::stable_sort(live.begin(), live.end(),
                     [](const Popup* a, const Popup* b) { return a->age > b->age; });
    // One Place call for each pop-up, because a single call with all of them would sort by OrderY
    // and lose the order by age. The layout remembers each placed rectangle, so the next one
    // avoids it.
    for (size_t i = 0; i < live.size(); ++i) {
        const Rect wanted = Covered(*live[i]);
        const Rect placed = layout.Place({{wanted, static_cast<int>(i)}}).front();
        Transform& t = live[i]->group->transform();
        const Vector3 at = t.position();
        // Moved by the difference, since the group's position need not be the corner of the
        // covered rectangle: wanted at x 100 and placed at 120 shifts it by 20.
        t.SetPosition(Vector3(at.x + placed.x - wanted.x, at.y + placed.y - wanted.y, at.z));
    }
}

std::vector<Rect> GatePopupView::liveRects() const {
    std::vector<Rect> out;
    for (const auto& p : _popups)
        if (p.live && p.group) out.push_back(Covered(p));
    return out;
}

int GatePopupView::liveCount() const {
    return static_cast<int>(
        std::count_if(_popups.begin(), _popups.end(), [](const Popup& p) { return p.live; }));
}

std::vector<std::string> GatePopupView::liveTexts() const {
    std::vector<std::string> out;
    for (const auto& p : _popups)
        if (p.live && p.text) out.push_back(p.text->text);
    return out;
}

// Hides everything but keeps the objects for later pop-ups.
void GatePopupView::Clear() {
    for (auto& p : _popups) {
        p.live = false;
        if (p.group) p.group->sceneObject().SetActive(false);
    }
}
