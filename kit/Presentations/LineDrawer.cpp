/*
 * Keeps one line object per drawer and rewrites its colour, width and points on each draw call, so
 * a new shape replaces the one before. Both draw methods first ask HasLine and let Init build
 * another object if the old one is gone. The pointer they return is the drawer's own line object,
 * not a copy.
 */
#include "kit/Presentations/LineDrawer.h"

#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "kit/Presentations/DebugShaders.h"

namespace Tessel::Scripts::Presentations {

using namespace engine;

LineDrawer::LineDrawer(float size, Transform* parent) : lineSize(size) {
    Create(parent);
}

void LineDrawer::Create(Transform* parent) {
    SceneObject* obj = Ctx().scene().CreateObject("LineObj");
    if (parent) obj->transform().SetParent(parent, true);
    auto* line = obj->AddComponent<LineRenderer>();
    line->sharedMaterials = {std::make_shared<Material>(Shader::Find(kLineShaderName))};
    lineRenderer.Set(line);
}

bool LineDrawer::HasLine() const {
    return lineRenderer && !lineRenderer->isDestroyed();
}

void LineDrawer::Init(float size) {
    // A living line keeps its parent and width; only a replacement takes the size given here.
    if (HasLine()) return;
    Create(nullptr);
    lineSize = size;
}

SceneObject* LineDrawer::DrawLine(Vector3 start, Vector3 end, Color color) {
    if (!HasLine()) Init(0.2f);
    LineRenderer& line = *lineRenderer;
    line.startColor = line.endColor = color;
    line.startWidth = line.endWidth = lineSize;
    line.SetPositionCount(2);
    line.SetPosition(0, start);
    line.SetPosition(1, end);
    return &line.sceneObject();
}

SceneObject* LineDrawer::DrawCircle(Vector3 center, float radius, Color color) {
    if (!HasLine()) Init(0.2f);
    LineRenderer& line = *lineRenderer;
    line.startColor = line.endColor = color;
    line.startWidth = line.endWidth = lineSize;
    line.SetPositionCount(36);
    line.loop = true;
    const Vector3 v(0, 0, radius);
    const Quaternion step = Quaternion::AngleAxis(10, Vector3::up());
    // Starting at identity puts point 0 at center + (0, 0, radius). Point 9 is a quarter turn on,
    // and point 35 stands at 350 degrees, where loop closes the last gap to point 0.
    Quaternion q = Quaternion::identity();
    for (int i = 0; i < 36; ++i) {
        line.SetPosition(i, center + q * v);
        q = q * step;
    }
    return &line.sceneObject();
}

void LineDrawer::Destroy() {
    if (HasLine()) Ctx().scene().Destroy(&lineRenderer->sceneObject());
}

}  // namespace Tessel::Scripts::Presentations
