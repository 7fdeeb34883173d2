/*
 * Fades a hint group in and out and loops a hand gesture while any of it is visible. Show, Hide
 * and OnShot only set state; Update moves the alpha towards it, so a call in mid-fade turns back
 * from the current alpha.
 */
#include "game/views/TutorialHintView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

void TutorialHintView::DescribeFields(FieldList<TutorialHintView>& f) {
    f.Add("_group", &TutorialHintView::_group)
        .Add("_hand", &TutorialHintView::_hand)
        .Add("_pullDistance", &TutorialHintView::_pullDistance)
        .Add("_fadeSeconds", &TutorialHintView::_fadeSeconds);
}

void TutorialHintView::Awake() {
    if (_hand) _handHome = _hand->anchoredPosition();
    if (_group) _group->alpha = 0;
}

void TutorialHintView::Show() {
    if (_done) return;
    _wanted = true;
    _clock = 0;
}

void TutorialHintView::Hide() {
    _wanted = false;
}

void TutorialHintView::OnShot() {
    _done = true;
    _wanted = false;
}

float TutorialHintView::alpha() const {
    return _group ? _group->alpha : 0;
}

void TutorialHintView::Update() {
    // Unscaled time keeps the hint moving while the game's time is slowed or stopped.
    const float dt = Ctx().time.unscaledDeltaTime;
    if (CanvasGroup* g = _group.get()) {
        const float step = _fadeSeconds > 0 ? dt / _fadeSeconds : 1;
        g->alpha = std::clamp(g->alpha + (_wanted ? step : -step), 0.0f, 1.0f);
    }
    // The gesture runs on through the fade-out, so the hand does not freeze while it can still be
    // seen.
    if (!_wanted && alpha() <= 0) return;
    // One gesture in 1.6 s: press, pull down, hold, let go (the hand springs back).
    _clock += dt;
    const float t = std::fmod(_clock, 1.6f);
    float pull = 0;
    if (t < 0.2f)
        pull = 0;
    else if (t < 0.9f)
        pull = (t - 0.2f) / 0.7f;
    else if (t < 1.2f)
        pull = 1;
    else
        pull = std::max(0.0f, 1 - (t - 1.2f) / 0.08f);
    // At t = 0.55 the linear pull of 0.5 becomes 0.75, which puts the hand 67.5 units down for a
    // distance of 90.
    pull = 1 - (1 - pull) * (1 - pull);  // eases out like a band being stretched
    if (UiRect* hand = _hand.get())
        hand->SetAnchoredPosition(Vector2(_handHome.x, _handHome.y - pull * _pullDistance));
}
