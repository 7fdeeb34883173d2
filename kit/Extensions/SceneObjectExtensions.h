#pragma once
#include "engine/scene/SceneObject.h"

namespace Tessel::Scripts::Extensions {

class SceneObjectExtensions {
  public:
    // Sets `component` to the object's component of kind T (derived kinds included) or to null,
    // and returns whether there was one.
    template <class T>
    static bool TryGetComponent(const engine::SceneObject& self, T*& component) {
        component = self.GetComponent<T>();
        return component != nullptr;
    }
};

}  // namespace Tessel::Scripts::Extensions
