/*
 * Builds the placeholder ad, the banner and the debugger list as scene objects under one shared
 * canvas, which is made when the first of them is needed. Opening an ad replaces the one on show,
 * while the banner and the debugger list are built once and then updated in place until they are
 * removed. Clicks come back through callbacks tied to a shared token, so they do nothing after the
 * owner is destroyed.
 */
#include "ads/StandIns/StandInScreens.h"

#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace Plover::AdManager::StandIns {

namespace {

constexpr int kUiLayer = 5;

engine::SceneObject* Element(const std::string& name, engine::SceneObject* parent, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                             engine::Vector2 size) {
    engine::SceneObject* o = engine::Ctx().scene().CreateObject(name, &parent->transform(), true);
    o->SetLayer(kUiLayer);
    engine::UiRect* r = o->uiRect();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    return o;
}

// Anchors at opposite corners with no extra size make the element cover its parent.
engine::SceneObject* FullScreen(const std::string& name, engine::SceneObject* parent) {
    return Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Hides at once (destruction waits for the end of the frame) and destroys.
void Remove(engine::SceneObject* o) {
    if (!o) return;
    o->SetActive(false);
    engine::Ctx().scene().Destroy(o);
}

engine::TextLabel* Label(
    engine::SceneObject* parent, const std::string& text, float size, engine::Color color,
    engine::TextLabel::Alignment alignment = engine::TextLabel::Alignment::MiddleCenter) {
    engine::SceneObject* o = FullScreen("Label", parent);
    auto* l = o->AddComponent<engine::TextLabel>();
    l->text = text;
    l->fontSize = size;
    l->color = color;
    l->alignment = alignment;
    // The label fills its parent, so as a raycast target it could take the clicks meant for the
    // button under it.
    l->raycastTarget = false;
    return l;
}

engine::Button* CloseButton(engine::SceneObject* parent, engine::Vector2 anchor, engine::Vector2 position,
                            engine::Vector2 size, const std::string& caption, std::function<void()> onClick) {
    // The anchor also serves as the pivot, so the position is the offset from that corner or edge:
    // {1, 1} with {-16, -16} puts the button 16 units in from the top right.
    engine::SceneObject* o = Element("CloseButton", parent, anchor, anchor, anchor, position, size);
    o->AddComponent<engine::Image>()->color = engine::Color(0.92f, 0.92f, 0.92f, 1);
    auto* b = o->AddComponent<engine::Button>();
    b->onClick.push_back(std::move(onClick));
    Label(o, caption, size.y * 0.45f, engine::Color(0.1f, 0.1f, 0.1f, 1));
    return b;
}

// Wraps a callback so that it does nothing once the screens are gone.
std::function<void()> Guarded(const std::shared_ptr<int>& token, std::function<void()> fn) {
    // The callback keeps only a weak pointer; a shared one would keep the token alive and the
    // check below would never fail.
    std::weak_ptr<int> weak = token;
    return [weak, fn = std::move(fn)] {
        if (!weak.expired() && fn) fn();
    };
}

}  // namespace

StandInScreens::StandInScreens() : _alive(std::make_shared<int>(0)) {}

StandInScreens::~StandInScreens() {
    // Goes first, so that a click on a button still waiting for destruction finds the token
    // expired.
    _alive.reset();
    if (engine::EngineContext::HasCurrent())
        if (engine::SceneObject* c = _canvas.get()) engine::Ctx().scene().Destroy(c);
}

engine::SceneObject* StandInScreens::Canvas() {
    if (engine::SceneObject* c = _canvas.get()) return c;
    engine::SceneObject* c = engine::Ctx().scene().CreateObject("AdStandIn", nullptr, true);
    c->SetLayer(kUiLayer);
    auto* canvas = c->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->referenceResolution = {540, 960};
    canvas->matchWidthOrHeight = 0.5f;
    _canvas.Set(c);
    return c;
}

// The click only runs `onClose`; the ad stays up until CloseAd is called. An ad that is replaced
// here goes without its own `onClose` being run.
bool StandInScreens::ShowAd(const std::string& title, std::function<void()> onClose) {
    CloseAd();
    engine::SceneObject* ad = FullScreen("Ad", Canvas());
    ad->AddComponent<engine::Image>()->color = engine::Color(0.12f, 0.14f, 0.22f, 1);
    engine::SceneObject* frame =
        Element("Frame", ad, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 560});
    frame->AddComponent<engine::Image>()->color = engine::Color(0.95f, 0.75f, 0.2f, 1);
    Label(frame, title + "\n\nlocal stand-in\n(no ad network)", 34, engine::Color(0.1f, 0.1f, 0.1f, 1));
    _adClose.Set(CloseButton(ad, {1, 1}, {-16, -16}, {88, 88}, "×", Guarded(_alive, std::move(onClose))));
    _ad.Set(ad);
    return true;
}

void StandInScreens::CloseAd() {
    Remove(_ad.get());
    _ad.reset();
    _adClose.reset();
}

bool StandInScreens::adVisible() const {
    return _ad && _ad->activeInHierarchy();
}

// Without `created` the strip is destroyed and `visible` is ignored; with it, `visible` only
// switches the existing strip on or off.
void StandInScreens::SetBanner(bool created, bool visible) {
    if (!created) {
        Remove(_banner.get());
        _banner.reset();
        return;
    }
    if (!_banner) {
        // 320 x 50 points, the common phone banner, at 1.5 layout units per point.
        engine::SceneObject* b =
            Element("Banner", Canvas(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {480, 75});
        b->AddComponent<engine::Image>()->color = engine::Color(0.98f, 0.85f, 0.25f, 1);
        Label(b, "Banner ad (local stand-in)", 24, engine::Color(0.1f, 0.1f, 0.1f, 1));
        _banner.Set(b);
    }
    _banner->SetActive(visible);
}

bool StandInScreens::bannerVisible() const {
    return _banner && _banner->activeInHierarchy();
}

void StandInScreens::ShowDebugger(const std::vector<std::string>& lines) {
    _debuggerLines = lines;
    std::string text;
    for (auto& l : lines) text += (text.empty() ? "" : "\n") + l;
    // An open list only gets new text, so its objects and its close button stay as they are.
    if (engine::TextLabel* label = _debuggerText.get()) {
        label->text = text;
        return;
    }
    engine::SceneObject* d = FullScreen("MediationDebugger", Canvas());
    d->AddComponent<engine::Image>()->color = engine::Color(0.97f, 0.97f, 0.97f, 1);
    // Stretched to the parent less 48 by 160 units and moved up by 40, the text keeps 24 at each
    // side, 40 above and 120 below. The close button ends 24 + 72 = 96 units up, clear of the
    // text.
    engine::SceneObject* body = Element("Body", d, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 40}, {-48, -160});
    _debuggerText.Set(
        Label(body, text, 22, engine::Color(0.1f, 0.1f, 0.1f, 1), engine::TextLabel::Alignment::UpperLeft));
    // The lambda holds a bare `this`; the guard keeps it from being used after the destructor has
    // dropped the token.
    _debuggerClose.Set(
        CloseButton(d, {0.5f, 0}, {0, 24}, {240, 72}, "Close", Guarded(_alive, [this] { CloseDebugger(); })));
    _debugger.Set(d);
}

void StandInScreens::CloseDebugger() {
    Remove(_debugger.get());
    _debugger.reset();
    // ShowDebugger takes a set label as a sign that the list is open, so this must be cleared for
    // the next call to build a new screen.
    _debuggerText.reset();
    _debuggerClose.reset();
}

bool StandInScreens::debuggerVisible() const {
    return _debugger && _debugger->activeInHierarchy();
}

engine::Button* StandInScreens::adCloseButton() const {
    return _adClose.get();
}
engine::Button* StandInScreens::debuggerCloseButton() const {
    return _debuggerClose.get();
}

}  // namespace Plover::AdManager::StandIns
