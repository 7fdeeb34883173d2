/*
 * Lays out a canvas tree for the screen and flattens it into a list of graphics with their
 * effective alpha and raycast state. Prepare sizes the root rectangle and runs the layouts;
 * Collect only reads the tree, so Prepare has to come first for the listed graphics to stand in
 * their current places. ActiveCanvases picks the root canvases, since a nested one is covered by
 * its root's walk.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/SimMath.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

void Canvas::DescribeFields(FieldList<Canvas>& f) {
    f.Add("scaleFactor", &Canvas::scaleFactor)
        .Add("sortingOrder", &Canvas::sortingOrder)
        .Add("referenceResolution", &Canvas::referenceResolution)
        .Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Add("worldCamera", &Canvas::worldCamera);
}

void CanvasGroup::DescribeFields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha)
        .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Add("interactable", &CanvasGroup::interactable);
}

void Canvas::Awake() {
    // A scene with a canvas gets pointer dispatch and the canvas pass.
    context().ui();
    context().canvas();
}

namespace {

// A parent's layout runs before those of its children, so a nested layout works from what its
// ancestors have already set. An inactive object ends the descent.
void RunLayouts(const SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    for (auto& c : obj.components())
        if (auto* l = dynamic_cast<ILayoutElement*>(c.get()); l && c->enabled()) l->ApplyLayout();
    for (auto* ch : obj.transform().children()) RunLayouts(ch->sceneObject());
}

}  // namespace

void Canvas::Prepare(const Screen& screen) {
    UiRect* root = sceneObject().uiRect();
    if (!root) {
        if (!warnedNoRect_)
            context().log.Error("[Canvas] '" + name() + "' has no UI rectangle; it is not laid out or drawn");
        warnedNoRect_ = true;
        return;
    }
    if (referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Blending the logarithms gives equal weight to doubling and halving. For a 1920 x 1080
        // reference on a 3840 x 1080 screen, lw is 1 and lh is 0; a match of 0.5 gives 2^0.5,
        // about 1.41.
        float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        float lw = engine::SimMath::Log2(screen.width / referenceResolution.x),
              lh = engine::SimMath::Log2(screen.height / referenceResolution.y);
        scaleFactor = engine::SimMath::Pow(2.0f, lw + (lh - lw) * m);
    }
    float s = scaleFactor > 0 ? scaleFactor : 1;
    root->SetAnchors({0, 0}, {0, 0});
    root->SetPivot({0.5f, 0.5f});
    // Size and scale cancel out: a 1920 pixel wide screen at s = 2 gives 960 layout units, scaled
    // back to 1920 pixels. With the pivot centred and placed at mid-screen, the bottom left corner
    // falls on the origin.
    root->SetSizeDelta({screen.width / s, screen.height / s});
    root->SetLocalRotation(Quaternion{});
    root->SetLocalScale({s, s, 1});
    root->SetPosition({screen.width * 0.5f, screen.height * 0.5f, 0});
    RunLayouts(sceneObject());
}

void Canvas::CollectFrom(const SceneObject& obj, float alpha, bool blocks, std::vector<Item>& out) const {
    if (!obj.activeInHierarchy()) return;
    // Groups are applied before any graphic is listed, so a group also affects graphics on its own
    // object whatever the component order. Alpha and blocks are passed by value and so do not leak
    // to siblings; a group of 0.5 inside another of 0.5 yields 0.25.
    for (auto& c : obj.components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled()) {
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            blocks = blocks && g->blocksRaycasts;
        }
    for (auto& c : obj.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back({g, alpha, blocks});
    for (auto* ch : obj.transform().children()) CollectFrom(ch->sceneObject(), alpha, blocks, out);
}

void Canvas::Collect(std::vector<Item>& out) const {
    CollectFrom(sceneObject(), 1.0f, true, out);
}

std::vector<Canvas*> Canvas::ActiveCanvases(const Scene& scene) {
    std::vector<Canvas*> all = scene.FindComponents<Canvas>();
    std::vector<Canvas*> roots;
    for (Canvas* c : all) {
        if (!c->enabled()) continue;
        Transform* p = c->transform().parent();
        // The search begins at the parent so that a canvas does not count itself as its own
        // ancestor.
        if (p && p->sceneObject().GetComponentInParent<Canvas>())
            continue;  // nested: part of its parent's tree
        roots.push_back(c);
    }
    // The sort must be stable to keep canvases of equal sortingOrder in the order the scene search
    // returned them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

}  // namespace engine
