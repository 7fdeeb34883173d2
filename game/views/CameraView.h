#pragma once
// The arena camera rig: this object (moved by the tracker, world space) -> the shake root
// (shaken in its local space) -> the camera. Following and shaking never write the same transform.
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class CameraView : public engine::Component {
    ENGINE_COMPONENT(CameraView)
  public:
    engine::Ref<engine::Camera> _main;
    engine::Ref<engine::Transform> _shakeRoot;

    engine::Camera* main() const { return _main.get(); }
    engine::Transform* shakeRoot() const { return _shakeRoot.get(); }
};
