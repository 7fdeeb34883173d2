#pragma once
// The ring that marks the user's ball among the others: a dark band with a white one inside it,
// lying on the floor around the ball, breathing slowly so that the eye finds it at once. It
// follows its target's position and size but not its roll.
#include <memory>

#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class UserMarkerView : public engine::Component {
    ENGINE_COMPONENT(UserMarkerView)
  public:
    float _gap = 0.12f;    // between the ball's outline and the ring, world units
    float _pulse = 0.08f;  // share of growth at the top of a breath

    // Follows `body` (the ball's visible body, whose world scale is the ball's size); none hides it.
    void SetTarget(engine::Transform* body);
    engine::Transform* target() const { return _target.get(); }
    // The ring's outer radius as last placed, world units.
    float outerRadius() const { return _outerRadius; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // A flat ring in the x-z plane, facing up, from inner to outer radius.
    static std::shared_ptr<engine::Mesh> MakeRing(float inner, float outer, int segments);

  private:
    void Place();

    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::SceneObject> _ring;
    std::shared_ptr<engine::Material> _darkMaterial;
    std::shared_ptr<engine::Material> _lightMaterial;
    float _outerRadius = 0;
};
