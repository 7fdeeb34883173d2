/*
 * Drives a body's colour, pattern and size. Init gathers the materials of the set meshes into one
 * list, which SetColor and SetPattern then write to, so neither has an effect before it. SetSize
 * runs apart from them, through a single tween.
 */
#include "game/actors/ColoringObjectView.h"

#include "engine/render/Shader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

using namespace engine;

void ColoringObjectView::DescribeFields(FieldList<ColoringObjectView>& f) {
    f.Add("_coloringMeshes", &ColoringObjectView::_coloringMeshes)
        .Add("_scaleFx", &ColoringObjectView::_scaleFx);
}

void ColoringObjectView::Init() {
    SetSize(1);
    for (auto& mesh : _coloringMeshes) {
        if (!mesh) continue;
        // Appends to the list, so Init is meant to run once per object.
        for (auto& m : mesh->materials()) _coloringMaterials.push_back(m);
    }
    if (_scaleFx) _scaleFx->Initialize();
}

void ColoringObjectView::SetColor(Color color) {
    for (auto& m : _coloringMaterials)
        if (m) m->SetColor(color);
}

void ColoringObjectView::SetPattern(int pattern) {
    static const int id = Shader::PropertyToID("_Pattern");
    for (auto& m : _coloringMaterials)
        if (m) m->SetFloat(id, static_cast<float>(pattern));
}

void ColoringObjectView::SetSize(float size) {
    if (_scaleFx) _scaleFx->StartEmit();
    // A new size takes over from wherever the running change stands; changes never queue.
    if (_tweener) _tweener.Kill(false);
    // Starts from the present scale, even halfway through an earlier change.
    _tweener = Tweens::Scale(transform(), Vector3(size, size, size), 1.0f);
    _tweener.SetEase(Ease::OutElastic);
}

void ColoringObjectView::OnDestroy() {
    if (_tweener) {
        _tweener.Kill(false);
        _tweener = Tween();
    }
    // coloringMaterials() shares these pointers, so clearing the list alone might not end a
    // material's life.
    for (auto& m : _coloringMaterials) Material::Destroy(m);
    _coloringMaterials.clear();
}
