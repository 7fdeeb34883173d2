/*
 * Builds a flat ring of two bands once, in Awake, and keeps it around the foot of a target. Place
 * does all the positioning; SetTarget runs it at once and LateUpdate each frame. Without a target
 * it hides the ring, and when the shader was not found there is no ring and it does nothing.
 */
#include "game/views/UserMarkerView.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/Mathf.h"
#include "engine/core/SimMath.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/rules/GameData.h"

using namespace engine;

namespace {
constexpr float kInner = 0.6f;  // inner radius of the unit ring
}  // namespace

void UserMarkerView::DescribeFields(FieldList<UserMarkerView>& f) {
    f.Add("_gap", &UserMarkerView::_gap).Add("_pulse", &UserMarkerView::_pulse);
}

// Lays segments + 1 pairs of vertices, inner then outer; the last pair repeats the first position
// to close the ring. The angle is divided by segments, so it must be above 0. With 48 segments
// this makes 98 vertices and 576 indices.
std::shared_ptr<Mesh> UserMarkerView::MakeRing(float inner, float outer, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "ring";
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        const float c = engine::SimMath::Cos(a), s = engine::SimMath::Sin(a);
        m->vertices.push_back(Vector3(c * inner, 0, s * inner));
        m->vertices.push_back(Vector3(c * outer, 0, s * outer));
        m->normals.push_back(Vector3::up());
        m->normals.push_back(Vector3::up());
    }
    for (int i = 0; i < segments; ++i) {
        // a and b are the inner and outer vertex of this pair, c and d those of the next.
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Both windings: the ring reads from above whatever the culling.
        for (uint32_t v : {a, c, b, b, c, d, a, b, c, b, d, c}) m->triangles.push_back(v);
    }
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

void UserMarkerView::Awake() {
    auto shader = Shader::Find("Unlit/Color");
    if (!shader) {
        Ctx().log.Error("[UserMarkerView] shader \"Unlit/Color\" not found; the user's ball is not marked");
        return;
    }
    _darkMaterial = std::make_shared<Material>(shader);
    const Theme::Inks& inks = GameData::Current().theme().inks();
    _darkMaterial->SetColor(inks.userRingDark);
    _lightMaterial = std::make_shared<Material>(shader);
    _lightMaterial->SetColor(inks.userRingLight);
    // Unit ring: radius 1 at the outside, kInner inside; the light band lies within it.
    Scene& scene = Ctx().scene();
    SceneObject* ring = scene.CreateObject("Ring", &transform());
    ring->SetLayer(sceneObject().layer());
    SceneObject* dark = scene.CreateObject("Dark", &ring->transform());
    dark->SetLayer(sceneObject().layer());
    auto* dr = dark->AddComponent<MeshRenderer>();
    dr->mesh = MakeRing(kInner, 1.0f, 48);
    dr->sharedMaterials = {_darkMaterial};
    SceneObject* light = scene.CreateObject("Light", &ring->transform());
    light->SetLayer(sceneObject().layer());
    // Lifted slightly, because the light band overlaps the dark one and at equal height the two
    // would compete in the depth test.
    light->transform().SetLocalPosition(Vector3(0, 0.005f, 0));
    auto* lr = light->AddComponent<MeshRenderer>();
    // Spans 0.67 to 0.9 of the unit ring, which leaves a dark edge on both sides.
    lr->mesh = MakeRing(kInner + 0.07f, 0.9f, 48);
    lr->sharedMaterials = {_lightMaterial};
    // Hidden until Place finds a target.
    ring->SetActive(false);
    _ring = ring;
}

void UserMarkerView::SetTarget(Transform* body) {
    _target = body;
    Place();
}

void UserMarkerView::LateUpdate() {
    Place();
}

void UserMarkerView::Place() {
    SceneObject* ring = _ring.get();
    if (!ring) return;
    Transform* body = _target.get();
    if (!body) {
        ring->SetActive(false);
        return;
    }
    // The ball's sphere has diameter 1 at scale 1.
    const Vector3 s = body->lossyScale();
    const float ballRadius = 0.5f * std::max(s.x, s.z);
    // Runs between 0 and 1 on unscaled time, so the ring keeps breathing while game time stands
    // still.
    const float breath =
        0.5f + 0.5f * engine::SimMath::Sin(static_cast<float>(Ctx().time.unscaledTime) * 3.0f);
    // Dividing by kInner puts the inner edge, not the outer, at the ball's radius plus the gap.
    // Radius 0.5 and gap 0.12 give 0.62 / 0.6, about 1.03, at rest and about 1.12 at the top of a
    // breath with a pulse of 0.08. As the mesh has outer radius 1, the scale is also the outer
    // radius.
    const float scale = (ballRadius + _gap) / kInner * (1 + _pulse * breath);
    _outerRadius = scale;
    const Vector3 p = body->position();
    // World position and rotation are set anew each time, as the ring is a child of this object
    // and would otherwise move and tilt with it. The small lift keeps it off the floor under the
    // ball.
    ring->transform().SetPosition(Vector3(p.x, p.y - ballRadius + 0.04f, p.z));
    ring->transform().SetRotation(Quaternion::identity());
    ring->transform().SetLocalScale(Vector3(scale, 1, scale));
    ring->SetActive(true);
}

void UserMarkerView::OnDestroy() {
    _darkMaterial = nullptr;
    _lightMaterial = nullptr;
}
