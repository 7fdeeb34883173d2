#pragma once
// Rendering state that belongs to one engine context: the active render target, the counters
// of per-object material copies, the pool of temporary render textures, and the cameras and
// renderers that are enabled in the running scene. The context makes it with its other
// platform-independent systems, so materials and counters work in tests without a GL device.
#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"

namespace engine {

class RenderTexture;
class Camera;
class Renderer;

class GraphicsState {
  public:
    // The current context's, or null when no context is current or it was shut down: for
    // resources that may outlive their context. Other code uses Ctx().graphics().
    static GraphicsState* Find();

    RenderTexture* active = nullptr;
    int materialsCreated = 0;
    int materialsReleased = 0;

    // Temporary render textures handed out and kept for reuse.
    std::vector<std::shared_ptr<RenderTexture>> temporaryFree;
    int temporaryInUse = 0;

    std::vector<Camera*> cameras;      // enabled cameras of the running scene, in enabling order
    std::vector<Renderer*> renderers;  // enabled renderers of the running scene

    template <class T>
    static void AddUnique(std::vector<T*>& v, T* p) {
        for (auto* q : v)
            if (q == p) return;
        v.push_back(p);
    }
    template <class T>
    static void Remove(std::vector<T*>& v, T* p) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == p) {
                v.erase(v.begin() + static_cast<long>(i));
                return;
            }
    }
    ~GraphicsState();
};

}  // namespace engine
