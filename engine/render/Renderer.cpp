/*
 * Keeps enabled renderers in the graphics state's list, hands out per-renderer material copies and
 * draws meshes with their per-object uniforms. MeshRenderer supplies the mesh, its world matrix,
 * its bounds and its sort point, and leaves the GL work to the shared DrawMesh.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/GlDraw.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void MeshRenderer::DescribeFields(FieldList<MeshRenderer>& f) {
    DescribeRendererFields(f);
    f.Add("mesh", &MeshRenderer::mesh);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

// Copies the slot's material the first time and puts the copy in the slot; own_ remembers it
// weakly. Later calls return that copy while it is still in the slot. If another material has been
// assigned since, that one is copied in turn, so changes to the result never reach the material
// that others share.
std::shared_ptr<Material> Renderer::OwnCopy(size_t slot) {
    if (slot >= sharedMaterials.size() || !sharedMaterials[slot]) return nullptr;
    if (own_.size() < sharedMaterials.size()) own_.resize(sharedMaterials.size());
    auto mine = own_[slot].lock();
    if (mine && mine == sharedMaterials[slot]) return mine;
    mine = Material::Instantiate(*sharedMaterials[slot]);
    sharedMaterials[slot] = mine;
    own_[slot] = mine;
    return mine;
}

std::shared_ptr<Material> Renderer::material() {
    return OwnCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    // Empty slots are skipped, so result indexes can differ from slot numbers: {A, null, B} yields
    // two entries, with B's copy at index 1.
    for (size_t i = 0; i < sharedMaterials.size(); ++i)
        if (auto m = OwnCopy(i)) out.push_back(m);
    return out;
}

Vector3 Renderer::sortPosition() const {
    return transform().position();
}

void Renderer::OnEnable() {
    GraphicsState::AddUnique(context().graphics().renderers, static_cast<Renderer*>(this));
}
void Renderer::OnDisable() {
    // The state may already be gone during teardown, so it is looked up and tested for null here.
    if (auto* s = GraphicsState::Find()) GraphicsState::Remove(s->renderers, static_cast<Renderer*>(this));
}
void Renderer::OnDestroy() {
    OnDisable();
}

void Renderer::DrawMesh(const RenderView& view, const Mesh& mesh, const Matrix4x4& model, Material& mat,
                        unsigned mainTexGl) {
    // Must come first: the main texture below replaces the one the material bound. If the material
    // can't be applied, nothing is drawn or counted.
    if (!mat.Apply()) return;
    const Shader& s = *mat.shader();
    if (mainTexGl)
        if (auto* u = s.FindUniform(ShaderIds::MainTex()); u && u->unit >= 0) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u->unit));
            glBindTexture(GL_TEXTURE_2D, mainTexGl);
            glActiveTexture(GL_TEXTURE0);
        }
    gldraw::SetMatrix(s, ShaderIds::ObjectToWorld(), model);
    gldraw::SetMatrix(s, ShaderIds::MatrixVP(), view.viewProjection);
    gldraw::SetVector(s, ShaderIds::CameraPos(), {view.position, 1});
    gldraw::SetVector(s, ShaderIds::InPlace(), {0, 0, 0, 0});
    if (Ctx().hasGraphicsDevice()) {
        RenderSystem* rs = &Ctx().render();
        Vector3 l = rs->lightDirection.normalized();
        gldraw::SetVector(s, ShaderIds::LightDir(), {l, 0});
        gldraw::SetVector(s, ShaderIds::LightColor(),
                          {rs->lightColor.r, rs->lightColor.g, rs->lightColor.b, 1});
        gldraw::SetVector(s, ShaderIds::Ambient(),
                          {rs->ambientColor.r, rs->ambientColor.g, rs->ambientColor.b, 1});
        rs->CountDrawCall();
    }
    float t = Ctx().time.time;
    // The same clock at four speeds: at t = 10 the shader gets (0.5, 10, 20, 30).
    gldraw::SetVector(s, ShaderIds::Time(), {t / 20, t, t * 2, t * 3});
    mesh.Draw();
}

bool MeshRenderer::HasNothingToDraw() const {
    return !mesh || mesh->triangles.empty();
}

// Only for shaders known to place the mesh with the model and view matrices (built, with both
// uniforms): a shader that draws in screen space (a copy quad) lands wherever its vertices say.
bool MeshRenderer::WorldBounds(Vector3& min, Vector3& max) const {
    if (!mesh) return false;
    for (const auto& m : sharedMaterials) {
        const Shader* s = m ? m->shader().get() : nullptr;
        if (!s || !s->placesByModelAndView()) return false;
    }
    const Matrix4x4 world = transform().localToWorldMatrix();
    const Vector3 a = mesh->boundsMin, b = mesh->boundsMax;
    KeptBounds& k = bounds_;
    // The box is recomputed only when the matrix or the mesh bounds have changed. The comparison
    // is bytewise, so at worst equal values with different bits (0 and -0) cost a needless
    // recomputation.
    if (!k.known || std::memcmp(&k.world, &world, sizeof world) != 0 ||
        std::memcmp(&k.meshMin, &a, sizeof a) != 0 || std::memcmp(&k.meshMax, &b, sizeof b) != 0) {
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the corner: i = 5 takes b.x, a.y, b.z. All eight are needed
            // because rotation can make any of them the outermost.
            Vector3 p =
                world.MultiplyPoint3x4(Vector3(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
            if (i == 0) k.min = k.max = p;
            k.min = {std::min(k.min.x, p.x), std::min(k.min.y, p.y), std::min(k.min.z, p.z)};
            k.max = {std::max(k.max.x, p.x), std::max(k.max.y, p.y), std::max(k.max.z, p.z)};
        }
        k.world = world;
        k.meshMin = a;
        k.meshMax = b;
        k.known = true;
    }
    min = k.min;
    max = k.max;
    return true;
}

void MeshRenderer::Draw(const RenderView& view, size_t, Material& mat) {
    if (!mesh) return;
    DrawMesh(view, *mesh, transform().localToWorldMatrix(), mat);
}

Vector3 MeshRenderer::sortPosition() const {
    if (!mesh) return transform().position();
    // Uses the centre of the bounds, so a mesh modelled away from its origin sorts by where it
    // appears.
    return transform().TransformPoint(mesh->boundsCenter());
}

}  // namespace engine
