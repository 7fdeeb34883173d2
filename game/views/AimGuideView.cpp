/*
 * Draws a dotted line just over the floor, from a ball along the horizontal part of a force. Show
 * turns the force into an expected roll with PredictRoll, shortens it with ReachBeforeWall, then
 * places and switches on as many dots of a fixed set as the length needs. Hide switches them all
 * off but keeps them for the next Show. All dots share one fill material, so a new colour is set
 * once for the whole line.
 */
#include "game/views/AimGuideView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "game/actors/PlayerView.h"
#include "game/rules/GameData.h"

using namespace engine;

namespace {
// Measured: roll = kRollShare * v0 / drag - kSlideLoss (within 3 % from 14 to 60 units).
constexpr float kRollShare = 0.945f;
// Because of this loss the predicted roll stays 0 until v0 / drag passes about 2.28.
constexpr float kSlideLoss = 2.15f;
constexpr float kDotHeight = 0.06f;  // just over the floor
}  // namespace

void AimGuideView::DescribeFields(FieldList<AimGuideView>& f) {
    f.Add("_spacing", &AimGuideView::_spacing)
        .Add("_dotRadius", &AimGuideView::_dotRadius)
        .Add("_maxDots", &AimGuideView::_maxDots);
}

void AimGuideView::Awake() {
    MakeDots();
}

// Does nothing once dots exist. If the shader was missing the list stays empty, so each Show tries
// again and then hides the guide.
void AimGuideView::MakeDots() {
    if (!_dots.empty()) return;
    auto shader = Shader::Find("Unlit/Color");
    if (!shader) {
        Ctx().log.Error("[AimGuideView] shader \"Unlit/Color\" not found; no aim guide");
        return;
    }
    _colorMaterial = std::make_shared<Material>(shader);
    _rimMaterial = std::make_shared<Material>(shader);
    _rimMaterial->SetColor(GameData::Current().theme().inks().aimGuideRim);
    auto disc = Mesh::Primitive("cylinder");
    Scene& scene = Ctx().scene();
    const float rim = _dotRadius * 4.0f / 3.0f;
    for (int i = 0; i < std::max(1, _maxDots); ++i) {
        SceneObject* dot = scene.CreateObject("Dot", &transform());
        dot->SetLayer(sceneObject().layer());
        SceneObject* white = scene.CreateObject("Rim", &dot->transform());
        white->SetLayer(sceneObject().layer());
        white->transform().SetLocalScale(Vector3(2 * rim, 0.01f, 2 * rim));
        auto* wr = white->AddComponent<MeshRenderer>();
        wr->mesh = disc;
        wr->sharedMaterials = {_rimMaterial};
        SceneObject* colored = scene.CreateObject("Fill", &dot->transform());
        colored->SetLayer(sceneObject().layer());
        // Raised a little so that the fill lies over the rim instead of inside it.
        colored->transform().SetLocalPosition(Vector3(0, 0.02f, 0));
        colored->transform().SetLocalScale(Vector3(2 * _dotRadius, 0.01f, 2 * _dotRadius));
        auto* cr = colored->AddComponent<MeshRenderer>();
        cr->mesh = disc;
        cr->sharedMaterials = {_colorMaterial};
        dot->SetActive(false);
        _dots.emplace_back(dot);
    }
}

// With force 1000, mass 1, drag 1 and step 0.02, v0 is 20 and the roll 0.945 * 20 - 2.15 = 16.75.
// The negated tests also turn a NaN mass or drag into 0.
float AimGuideView::PredictRoll(float force, float mass, float drag, float step) {
    if (!(mass > 0) || !(drag > 0)) return 0;
    const float v0 = std::fabs(force) * step / mass;
    return std::max(0.0f, kRollShare * v0 / drag - kSlideLoss);
}

// Casts a ray from the centre and subtracts the room the sphere needs at the wall. A direction
// without a horizontal part, or a wanted distance of 0 or less, gives 0.
float AimGuideView::ReachBeforeWall(Vector3 origin, Vector3 direction, float wanted, float radius,
                                    int layerMask, bool* stopped) {
    if (stopped) *stopped = false;
    direction.y = 0;
    const float m = direction.magnitude();
    if (m <= 1e-6f || wanted <= 0) return 0;
    direction = direction / m;
    auto& world = Ctx().physics();
    // This switch belongs to the shared physics world, so it is put back below. The loop must be
    // left by break, not return, or the change would stay.
    const bool hitTriggers = world.queriesHitTriggers;
    world.queriesHitTriggers = false;  // gates are passed through
    float travelled = 0;
    float reach = wanted;
    // Moving bodies (balls, neutral objects) are looked past: they will have moved by then.
    for (int i = 0; i < 8; ++i) {
        RaycastHit hit;
        const Vector3 from = origin + direction * travelled;
        // The ray reaches one radius past the wanted distance, since the sphere's surface runs
        // ahead of its centre.
        if (!world.Raycast(from, direction, wanted + radius - travelled, hit, layerMask)) break;
        RigidBody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
        if (body && !body->isKinematic()) {
            // Restarts just beyond the hit point, so that the next ray makes progress. After eight
            // such bodies the search ends with the full wanted distance.
            travelled += hit.distance + 0.01f;
            continue;
        }
        // The sphere touches the wall radius / cos(incidence) before its centre would.
        const float facing = std::max(0.2f, -Vector3::Dot(direction, hit.normal));
        // With radius 0.5 and a hit at 5, a head-on wall allows 4.5, and one met at 60 degrees
        // from its normal allows 4. The lower limit on facing caps the deduction at five radii for
        // grazing hits.
        const float allowed = travelled + hit.distance - radius / facing;
        if (allowed < reach) {
            reach = std::max(0.0f, allowed);
            if (stopped) *stopped = true;
        }
        break;
    }
    world.queriesHitTriggers = hitTriggers;
    return reach;
}

void AimGuideView::Show(const PlayerView& ball, Vector3 force, Color color) {
    MakeDots();
    Vector3 flat(force.x, 0, force.z);
    const float f = flat.magnitude();
    RigidBody* body = ball.rigidbody();
    // A force that is almost purely vertical has no usable direction, so it hides the guide as
    // well.
    if (f <= 1e-3f || !body || _dots.empty()) {
        Hide();
        return;
    }
    _direction = flat / f;
    float radius = 0.5f;
    int mask = ~0;
    if (auto* sphere = ball.sceneObject().GetComponentInChildren<SphereCollider>()) {
        radius = sphere->bounds().extents.x;
        // The ray starts inside the ball: leave out the balls' own layer.
        if (int layer = sphere->sceneObject().layer(); layer != 0) mask = ~(1 << layer);
    }
    const Vector3 origin = body->position();
    const float wanted = PredictRoll(f, body->mass(), body->drag, Ctx().time.fixedDeltaTime);
    _length = ReachBeforeWall(origin, _direction, wanted, radius, mask, &_stoppedAtWall);
    _colorMaterial->SetColor(Color(color.r, color.g, color.b, 1));

    // The first dot sits just outside the ball; a long guide spreads its dots wider.
    const float start = radius + 0.3f;
    const float span = std::max(0.0f, _length - start);
    const int maxDots = static_cast<int>(_dots.size());
    // With 48 dots and _spacing 1, a span of 20 shows 21 dots one unit apart. A span of 96 widens
    // the spacing to 2 and shows all 48.
    float spacing = std::max(_spacing, span / static_cast<float>(maxDots));
    int count = span > 0 ? std::min(maxDots, 1 + static_cast<int>(span / spacing)) : 0;
    const float y = origin.y - radius + kDotHeight;
    for (int i = 0; i < maxDots; ++i) {
        SceneObject* dot = _dots[i].get();
        if (!dot) continue;
        // Dots past the count may still be on from a longer guide shown before.
        if (i >= count) {
            dot->SetActive(false);
            continue;
        }
        const float along = start + spacing * static_cast<float>(i);
        Vector3 p = origin + _direction * along;
        dot->transform().SetPosition(Vector3(p.x, y, p.z));
        // The dots shrink towards the end, like a throw that loses speed.
        const float s = 1.0f - 0.45f * (span > 0 ? (along - start) / span : 0);
        // The scale goes from 1 at the first dot down to no less than 0.55 at the far end; the
        // height stays unchanged.
        dot->transform().SetLocalScale(Vector3(s, 1, s));
        dot->SetActive(true);
    }
    _dotsShown = count;
    _visible = true;
}

void AimGuideView::Hide() {
    for (auto& dot : _dots)
        if (dot) dot->SetActive(false);
    _visible = false;
    _dotsShown = 0;
}

void AimGuideView::OnDestroy() {
    _colorMaterial = nullptr;
    _rimMaterial = nullptr;
}
