#pragma once
// Keeps every player label 30 units above its target's screen point, once per frame.
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class Camera;
}
class PlayerInfoView;

class PlayerInfoPositioner {
  public:
    explicit PlayerInfoPositioner(engine::Camera* camera);

    void Add(PlayerInfoView* view, engine::Transform* target);
    // Places each label at (s.x, s.y + 30, 0) in canvas world space (pixels), s being its
    // target's world position projected through the camera. Labels or targets that have been
    // destroyed are skipped.
    void ManualUpdate();
    // Forgets every label; destroys nothing.
    void Clear();

    size_t count() const { return _views.size(); }
    // The label at `i` (in the order added), null once destroyed.
    PlayerInfoView* view(size_t i) const { return i < _views.size() ? _views[i].get() : nullptr; }

  private:
    engine::Ref<engine::Camera> _camera;
    std::vector<engine::Ref<PlayerInfoView>> _views;
    std::vector<engine::Ref<engine::Transform>> _targets;
};
