/*
 * Turns the live particles of the ParticleSystem on the same object into one mesh of quads and
 * draws it. PrepareDraw rebuilds that mesh for a given view, and Draw then submits it, so
 * PrepareDraw must come first for each view: billboard corners depend on the camera's axes.
 * Vertices are written in world space whatever the simulation space.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void ParticleSystemRenderer::DescribeFields(FieldList<ParticleSystemRenderer>& f) {
    DescribeRendererFields(f);
    f.Add("renderMode", &ParticleSystemRenderer::renderMode);
}

namespace {
// One material shared by the renderers that have none. The look-up is tried again on each call
// until the shader is found, and the holder is never freed, so no destructor runs at exit.
std::shared_ptr<Material> DefaultParticleMaterial() {
    static auto* m = new std::shared_ptr<Material>();
    if (!*m)
        if (auto s = Shader::Find("Particles/Unlit")) *m = std::make_shared<Material>(s);
    return *m;
}
}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() : mesh_(std::make_shared<Mesh>()) {}

void ParticleSystemRenderer::Awake() {
    if (sharedMaterials.empty())
        if (auto m = DefaultParticleMaterial()) sharedMaterials.push_back(m);
}

// Asked every frame by every camera and by the paint regions: the look-up is kept while the
// object's components stay the same.
ParticleSystem* ParticleSystemRenderer::system() const {
    const uint64_t version = sceneObject().componentsVersion();
    // The stored version starts at UINT64_MAX, which forces the first look-up. A null result is
    // kept as well, until the components change.
    if (systemFoundIn_ != version) {
        system_ = GetComponent<ParticleSystem>();
        systemFoundIn_ = version;
    }
    return system_;
}

bool ParticleSystemRenderer::HasNothingToDraw() const {
    auto* ps = system();
    return !ps || ps->particles().empty();
}

void ParticleSystemRenderer::PrepareDraw(const RenderView& view) {
    Mesh& m = *mesh_;
    m.Clear();
    auto* ps = system();
    if (!ps || ps->particles().empty()) return;
    bool local = ps->main.simulationSpace == ParticleSystem::SimulationSpace::Local;
    Vector3 origin = transform().position();
    Quaternion rot = transform().rotation();
    Vector3 right = view.right, up = view.up;
    // With +x as right and +z as up, the corner order below winds so that the front face points to
    // +y.
    if (renderMode == RenderMode::Horizontal) right = Vector3::right(), up = Vector3::forward();
    for (auto& p : ps->particles()) {
        // Both multipliers blend linearly from 1: at age 0.5 of a lifetime of 2, life is 0.25, and
        // an end size multiplier of 0 leaves 0.75 of the size.
        float life = p.lifetime > 0 ? p.age / p.lifetime : 0;
        float size = p.size * (1 + (ps->main.endSizeMultiplier - 1) * life);
        Color c = p.color;
        c.a *= 1 + (ps->main.endAlphaMultiplier - 1) * life;
        // No scale is applied here, as EmitOne has already put it into the position and size.
        Vector3 pos = local ? origin + rot * p.position : p.position;
        Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back(pos - r - u);
        m.vertices.push_back(pos - r + u);
        m.vertices.push_back(pos + r + u);
        m.vertices.push_back(pos + r - u);
        m.uv.push_back({0, 0});
        m.uv.push_back({0, 1});
        m.uv.push_back({1, 1});
        m.uv.push_back({1, 0});
        for (int i = 0; i < 4; ++i) m.colors.push_back(c);
        // Two triangles share the diagonal from corner 0 to corner 2. Indices count from this
        // quad's first vertex, 8 for the third particle.
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.MarkChanged();
}

void ParticleSystemRenderer::Draw(const RenderView& view, size_t, Material& mat) {
    if (mesh_->triangles.empty()) return;
    // The vertices are already in world space, so the object's own transform must not be applied
    // again.
    DrawMesh(view, *mesh_, Matrix4x4::identity(), mat);
}

}  // namespace engine
