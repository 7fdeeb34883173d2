#include "game/views/GatePopupView.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/rules/GameData.h"

using namespace engine;

void GatePopupView::DescribeFields(FieldList<GatePopupView>& f) {
    f.Add("_popupTemplate", &GatePopupView::_popupTemplate)
        .Add("_seconds", &GatePopupView::_seconds)
        .Add("_rise", &GatePopupView::_rise)
        .Add("_lift", &GatePopupView::_lift)
        .Add("_poolSize", &GatePopupView::_poolSize);
}

std::string GatePopupView::OperationText(ArithmeticRule::Operation op, int value) {
    const OperationInfo* row = GameData::Current().operations().Find(op);
    return (row ? row->popup : std::string()) + std::to_string(value);
}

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
    if (!labels.empty()) p.text = labels.back();
    if (labels.size() > 1) p.shadow = labels.front();
    if (p.text) p.baseSize = p.text->fontSize;
    group->sceneObject().SetActive(false);
    _popups.push_back(p);
    return &_popups.back();
}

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
    if (!slot) slot = Make();
    if (!slot) return;
    slot->live = true;
    slot->age = 0;
    slot->point = screenPoint;
    if (TextLabel* t = slot->text.get()) {
        t->text = text;
        t->color = Color(color.r, color.g, color.b, 1);
    }
    if (TextLabel* s = slot->shadow.get()) s->text = text;
    // The newest pop-up is drawn over the older ones.
    slot->group->transform().SetAsLastSibling();
    slot->group->sceneObject().SetActive(true);
    Place(*slot);
}

void GatePopupView::Place(Popup& p) {
    CanvasGroup* g = p.group.get();
    if (!g) return;
    const float t = _seconds > 0 ? std::clamp(p.age / _seconds, 0.0f, 1.0f) : 1;
    // Springs up to 1.3 times its size in the first tenth, settles to 1 by the fourth.
    float size = 1;
    if (t < 0.1f)
        size = 0.5f + 0.8f * (t / 0.1f);
    else if (t < 0.25f)
        size = 1.3f - 0.3f * ((t - 0.1f) / 0.15f);
    const float rise = _rise * (1 - (1 - t) * (1 - t));
    g->alpha = t < 0.6f ? 1 : std::max(0.0f, 1 - (t - 0.6f) / 0.4f);
    for (TextLabel* label : {p.text.get(), p.shadow.get()})
        if (label) label->fontSize = p.baseSize * size;
    // The canvas's world coordinates are screen pixels; the heights are layout units.
    const Canvas* canvas = sceneObject().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor : 1;
    g->transform().SetPosition(Vector3(p.point.x, p.point.y + (_lift + rise) * scale, 0));
}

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
        if (p.age >= _seconds || !p.group) {
            p.live = false;
            if (p.group) p.group->sceneObject().SetActive(false);
            continue;
        }
        Place(p);
    }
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

void GatePopupView::Clear() {
    for (auto& p : _popups) {
        p.live = false;
        if (p.group) p.group->sceneObject().SetActive(false);
    }
}
