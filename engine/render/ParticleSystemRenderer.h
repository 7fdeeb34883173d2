#pragma once
// Draws the particles of the ParticleSystem on the same object as quads: Billboard faces the
// camera; Horizontal lies flat in the world x-z plane (facing up), which a camera looking down
// sees as round marks. Size and alpha follow the system's end multipliers over each life.
// Without a material it draws with "Particles/Unlit" (round soft discs).
#include <cstdint>
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer : public Renderer {
    ENGINE_COMPONENT(ParticleSystemRenderer)
  public:
    enum class RenderMode { Billboard, Horizontal };
    RenderMode renderMode = RenderMode::Billboard;

    ParticleSystemRenderer();
    void Awake() override;
    bool HasNothingToDraw() const override;  // no live particles
    void PrepareDraw(const RenderView& view) override;
    void Draw(const RenderView& view, size_t slot, Material& mat) override;
    // The quads built by the last draw.
    const Mesh& mesh() const { return *mesh_; }
    // The particle system it draws (the first on its object), or null.
    ParticleSystem* system() const;

  private:
    std::shared_ptr<Mesh> mesh_;
    // The system as last found, and the object's component list it was found in.
    mutable ParticleSystem* system_ = nullptr;
    mutable uint64_t systemFoundIn_ = UINT64_MAX;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSystemRenderer::RenderMode, {"Billboard", 0}, {"Horizontal", 1},
                  {"HorizontalBillboard", 1})
