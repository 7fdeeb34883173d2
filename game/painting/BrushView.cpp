/*
 * Moves, recolours and resizes one brush through the scene objects it refers to. Initialize
 * fetches the materials and the base scale that SetColor and CoSetSize rely on, so it comes first.
 * MoveTo places the brush, stretches the stroke back over the way and lets NoteMove record the
 * result, which RepeatsLastMove checks to skip an identical move.
 */
#include "game/painting/BrushView.h"

#include <cstring>

#include "engine/core/EngineContext.h"
#include "engine/core/Quaternion.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/rules/GameData.h"

using namespace engine;

void BrushView::DescribeFields(FieldList<BrushView>& f) {
    f.Add("_renderer", &BrushView::_renderer)
        .Add("_brush", &BrushView::_brush)
        .Add("_splashFx", &BrushView::_splashFx)
        .Add("_stroke", &BrushView::_stroke);
}

void BrushView::Initialize() {
    if (_renderer && !_material) _material = _renderer->material();
    if (_stroke && !_strokeMaterial) _strokeMaterial = _stroke->material();
    if (_stroke) _stroke->sceneObject().SetActive(false);
    _baseScale = transform().localScale();
    _placed = false;
    _lastMove = {};
}

void BrushView::MoveTo(Vector3 position) {
    // A brush that stops needs one full move in place to hide its stroke: going from A to B shows
    // it, B to B finds length 0 and hides it, and further moves to B return here.
    if (RepeatsLastMove(position)) return;
    Transform& t = transform();
    const uint64_t stampBefore = t.worldStamp();
    const Vector3 from = t.position();
    t.SetPosition(position);
    const bool wasPlaced = _placed;
    _placed = true;
    Renderer* strokeRenderer = _stroke.get();
    if (strokeRenderer) {
        // In the brush's own space the stroke runs from its centre back to the last place: its
        // width and height stay as authored (those of the mark), its length is the way.
        Vector3 back = t.InverseTransformPoint(from);
        // Height is dropped so the stroke lies flat in the brush's own x-z plane. With the last
        // place at local (0, 2, -3), the length is 3, the stroke's centre lies at z = -1.5 and its
        // z scale becomes 3.
        back.y = 0;
        const float localLength = back.magnitude();
        if (!wasPlaced || localLength < 1e-5f) {
            strokeRenderer->sceneObject().SetActive(false);
        } else {
            Transform& stroke = strokeRenderer->transform();
            const Vector3 local = stroke.localPosition();
            stroke.SetLocalPosition(Vector3(back.x * 0.5f, local.y, back.z * 0.5f));
            stroke.SetLocalRotation(Quaternion::LookRotation(back / localLength));
            const Vector3 s = stroke.localScale();
            stroke.SetLocalScale(Vector3(s.x, s.y, localLength));
            strokeRenderer->sceneObject().SetActive(true);
        }
    }
    NoteMove(position, stampBefore, wasPlaced);
}

bool BrushView::RepeatsLastMove(Vector3 position) const {
    const LastMove& m = _lastMove;
    if (!m.repeatable || std::memcmp(&m.position, &position, sizeof position) != 0 ||
        transform().worldStamp() != m.brushStamp)
        return false;
    const Renderer* stroke = _stroke.get();
    if (stroke != m.stroke) return false;
    // The stroke's own stamp and active flag must match too, or a change made to it elsewhere
    // would be left standing.
    return !stroke || (stroke->transform().worldStamp() == m.strokeStamp &&
                       stroke->sceneObject().activeSelf() == m.strokeActive);
}

void BrushView::NoteMove(Vector3 position, uint64_t brushStampBefore, bool wasPlaced) {
    LastMove& m = _lastMove;
    m.position = position;
    m.brushStamp = transform().worldStamp();
    m.repeatable = wasPlaced && m.brushStamp == brushStampBefore;
    m.stroke = _stroke.get();
    if (m.stroke) {
        m.strokeStamp = m.stroke->transform().worldStamp();
        m.strokeActive = m.stroke->sceneObject().activeSelf();
    }
}

void BrushView::SetColor(Color color) {
    if (_material) _material->SetColor(color);
    if (_strokeMaterial) _strokeMaterial->SetColor(color);
    if (_brush) _brush->OverrideMaterialColor(color);
    // The splash is seen, not painted: in a colour-blind setting's colour.
    if (_splashFx) _splashFx->SetColor(GameData::Current().theme().ShownForPaint(color));
}

void BrushView::SetSize(float size) {
    StartRoutine(CoSetSize(size));
}

StepRoutine BrushView::CoSetSize(float size) {
    if (_brush) {
        _brush->StopEmit();
        _brush->sceneObject().SetActive(false);
    }
    co_await NextFrame{};
    // The reference is tested again because the effect may have gone during the one-frame wait.
    if (_brush) {
        _brush->sceneObject().SetActive(true);
        _brush->StartEmit();
    }
    // Sizes multiply the scale that Initialize read, not the current one, so they don't build up:
    // a base of 0.5 with size 2 and then size 3 gives 1 and then 1.5.
    transform().SetLocalScale(_baseScale * size);
}

void BrushView::OnDestroy() {
    if (_material) Material::Destroy(_material);
    _material = nullptr;
    if (_strokeMaterial) Material::Destroy(_strokeMaterial);
    _strokeMaterial = nullptr;
}
