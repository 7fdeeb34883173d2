// The camera pass of RenderSystem: which renderers a camera draws and in what order.
#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/GraphicsState.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
struct DrawItem {
    Renderer* renderer;
    size_t slot;
    Material* material;
    int queue;
    int sortingOrder;
    float distance;
};
}  // namespace

void RenderSystem::RenderCameras() {
    auto* s = GraphicsState::Find();
    if (!s) return;
    std::vector<Camera*> cams;
    for (auto* c : s->cameras)
        if (c->isActiveAndEnabled() && (c->targetTexture || screenDraw_)) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (auto* c : cams) RenderCamera(*c);
}

void RenderSystem::RenderCamera(Camera& cam) {
    if (!gl::HasContext()) return;
    RenderTexture* target = cam.targetTexture.get();
    RenderTexture::SetActive(target);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (cam.clearFlags == Camera::ClearFlags::SolidColor) {
        Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == Camera::ClearFlags::Depth) {
        glClearDepthf(1);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glFrontFace(GL_CW);  // meshes wind clockwise as seen from the front

    RenderView view;
    view.camera = &cam;
    view.viewProjection = cam.viewProjectionMatrix();
    const Transform& t = cam.transform();
    view.position = t.position();
    view.forward = t.forward();
    view.right = t.right();
    view.up = t.up();

    auto* s = GraphicsState::Find();
    static thread_local std::vector<DrawItem> items;
    items.clear();
    // Preparing may enable or disable renderers; walk a snapshot.
    std::vector<Renderer*> renderers = s ? s->renderers : std::vector<Renderer*>{};
    for (auto* r : renderers) {
        if (!r->isActiveAndEnabled() || r->isDestroyed() || cam.Culls(r->sceneObject().layer())) continue;
        r->PrepareDraw(view);
        Vector3 p = r->sortPosition();
        float dist = Vector3::Dot(p - view.position, view.forward);
        for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
            Material* m = r->sharedMaterials[i].get();
            if (!m) continue;
            items.push_back({r, i, m, m->renderQueue(), r->sortingOrder, dist});
        }
    }
    // Opaque queues first, by queue; then the transparent ones (3000 and above) by sorting
    // order, queue, and back to front.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        bool at = a.queue >= 3000, bt = b.queue >= 3000;
        if (at != bt) return bt;
        if (!at) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (auto& it : items) it.renderer->Draw(view, it.slot, *it.material);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    ++camerasLastFrame_;
    gl::Check("RenderSystem::RenderCamera");
}

}  // namespace engine
