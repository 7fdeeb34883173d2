/*
 * Holds labels and targets in two parallel lists paired by index, and moves each label to its
 * target's projected point. Add and Clear must therefore always change both lists together.
 */
#include "game/views/PlayerInfoPositioner.h"

#include "engine/render/Camera.h"
#include "game/views/PlayerInfoView.h"

PlayerInfoPositioner::PlayerInfoPositioner(engine::Camera* camera) : _camera(camera) {
    // Room for ten pairs without reallocating; more can still be added.
    _views.reserve(10);
    _targets.reserve(10);
}

void PlayerInfoPositioner::Add(PlayerInfoView* view, engine::Transform* target) {
    _views.emplace_back(view);
    _targets.emplace_back(target);
}

void PlayerInfoPositioner::ManualUpdate() {
    engine::Camera* cam = _camera.get();
    if (!cam) return;
    for (size_t i = 0; i < _views.size(); ++i) {
        PlayerInfoView* view = _views[i].get();
        engine::Transform* target = _targets[i].get();
        if (!view || !target) continue;
        engine::Vector3 s = cam->WorldToScreenPoint(target->position());
        view->transform().SetPosition({s.x, s.y + 30, 0});
    }
}

void PlayerInfoPositioner::Clear() {
    _views.clear();
    _targets.clear();
}
