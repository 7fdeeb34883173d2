/*
 * Builds debug shapes as scene objects and hands the caller raw pointers to them. Each segment
 * comes from a temporary LineDrawer, which can be dropped at once because it has no destructor
 * that removes its line object. Both path methods create a group object and let DrawSegments fill
 * it, while a dot carries a mesh instead of a line.
 */
#include "kit/Presentations/Drawer.h"

#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "kit/Presentations/DebugShaders.h"
#include "kit/Presentations/LineDrawer.h"

namespace Tessel::Scripts::Presentations {

using namespace engine;

SceneObject* Drawer::DrawLine(Vector3 start, Vector3 end, Color color, float lineSize) {
    return LineDrawer(lineSize, _parent.get()).DrawLine(start, end, color);
}

void Drawer::DrawSegments(const std::vector<Vector2>& path, Color color, float lineSize, Transform& group) {
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty path. No points or one
    // point draw nothing; four points draw three lines.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        DrawLine(Vector3(path[i]), Vector3(path[i + 1]), color, lineSize)
            ->transform()
            .SetParent(&group, true);
}

SceneObject* Drawer::DrawPath(const std::vector<Vector2>& path, Color color, float lineSize) {
    SceneObject* group = Ctx().scene().CreateObject("Path");
    DrawSegments(path, color, lineSize, group->transform());
    return group;
}

SceneObject* Drawer::DrawLoopPath(const std::vector<Vector2>& path, Color color, float lineSize) {
    SceneObject* group = Ctx().scene().CreateObject("LoopPath");
    // Closing a two-point path would draw its only segment twice, so short paths return an empty
    // group, not null.
    if (path.size() < 3) return group;
    DrawSegments(path, color, lineSize, group->transform());
    DrawLine(Vector3(path.back()), Vector3(path.front()), color, lineSize)
        ->transform()
        .SetParent(&group->transform(), true);
    return group;
}

SceneObject* Drawer::DrawDot(Vector3 pos, Color color) {
    SceneObject* dot = Ctx().scene().CreateObject("Sphere");
    if (_parent) dot->transform().SetParent(_parent.get(), true);
    // Set after parenting, so pos is applied last and SetParent cannot shift the dot afterwards.
    dot->transform().SetPosition(pos);
    auto* renderer = dot->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Primitive("sphere");
    // A material made for this dot alone, so nothing has to release a counted copy later.
    auto material = std::make_shared<Material>(Shader::Find(kDotShaderName));
    material->SetColor(color);
    renderer->sharedMaterials = {material};
    return dot;
}

}  // namespace Tessel::Scripts::Presentations
