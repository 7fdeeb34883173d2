#include "engine/ui/UiComponentLists.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRaycaster.h"

namespace engine {

namespace {

constexpr int64_t kChild = int64_t(1) << 32;  // above every component index

// Appends the place where a depth-first walk of `scene` meets `c` (roots in order; an object's
// components, in order, before its children): the root's index among the roots, each object's
// index among its siblings, then c's index among its object's components. Object indices are
// offset by kChild so that an object's components come before its children: comparing two keys
// lexicographically orders components as the walk meets them.
void AppendWalkKey(const Scene& scene, const Component& c, std::vector<int64_t>& key) {
    size_t start = key.size();
    const SceneObject& obj = c.sceneObject();
    const auto& comps = obj.components();
    size_t index = 0;
    while (index < comps.size() && comps[index].get() != &c) ++index;
    key.push_back(int64_t(index));
    const Transform* t = &obj.transform();
    for (; t->parent(); t = t->parent()) key.push_back(kChild + t->GetSiblingIndex());
    const auto& roots = scene.roots();
    key.push_back(kChild + (std::find(roots.begin(), roots.end(), &t->sceneObject()) - roots.begin()));
    std::reverse(key.begin() + std::ptrdiff_t(start), key.end());
}

// What the walk checks: it enters no inactive object, so every object on the path must be active.
bool ActiveAlongPath(const SceneObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (!t->sceneObject().activeInHierarchy()) return false;
    return true;
}

}  // namespace

UiComponentLists::UiComponentLists(Scene& scene) : scene_(scene) {
    allCanvases_ = scene.FindComponents<Canvas>(true);
    allRaycasters_ = scene.FindComponents<UiRaycaster>(true);
    scene.AddObserver(this);
}

UiComponentLists::~UiComponentLists() {
    scene_.RemoveObserver(this);
}

void UiComponentLists::OnComponentAdded(Component& c) {
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
        allCanvases_.push_back(canvas);
        dirty_ = true;
    }
    if (auto* raycaster = dynamic_cast<UiRaycaster*>(&c)) {
        allRaycasters_.push_back(raycaster);
        dirty_ = true;
    }
}

void UiComponentLists::OnComponentRemoved(Component& c) {
    auto drop = [&](auto& list) {
        for (size_t i = 0; i < list.size(); ++i)
            if (static_cast<Component*>(list[i]) == &c) {
                list[i] = list.back();
                list.pop_back();
                dirty_ = true;
                return;
            }
    };
    drop(allCanvases_);
    drop(allRaycasters_);
}

template <class T>
void UiComponentLists::SortByHierarchy(std::vector<T*>& list) {
    if (list.size() < 2) return;
    keys_.clear();
    keyStart_.clear();
    order_.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        keyStart_.push_back(keys_.size());
        AppendWalkKey(scene_, *list[i], keys_);
        order_.push_back(i);
    }
    keyStart_.push_back(keys_.size());
    auto key = [&](size_t i) { return keys_.begin() + std::ptrdiff_t(keyStart_[i]); };
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        return std::lexicographical_compare(key(a), key(a + 1), key(b), key(b + 1));
    });
    sorted_.clear();
    for (size_t i : order_) sorted_.push_back(list[i]);
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<T*>(sorted_[i]);
}

void UiComponentLists::RefreshIfDirty() {
    if (!dirty_) return;
    dirty_ = false;
    ++rebuilds_;
    rootCanvases_.clear();
    for (Canvas* c : allCanvases_) {
        if (!c->enabled() || !ActiveAlongPath(c->sceneObject())) continue;
        Transform* p = c->transform().parent();
        if (p && p->sceneObject().GetComponentInParent<Canvas>()) continue;  // nested: drawn by its root
        rootCanvases_.push_back(c);
    }
    SortByHierarchy(rootCanvases_);
    activeRaycasters_.clear();
    for (UiRaycaster* r : allRaycasters_)
        if (ActiveAlongPath(r->sceneObject())) activeRaycasters_.push_back(r);
    SortByHierarchy(activeRaycasters_);
}

void UiComponentLists::ActiveCanvases(std::vector<Canvas*>& out) {
    RefreshIfDirty();
    out.assign(rootCanvases_.begin(), rootCanvases_.end());
    // A stable insertion sort: a handful of canvases, usually in order already, and no allocation.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

const std::vector<UiRaycaster*>& UiComponentLists::raycasters() {
    RefreshIfDirty();
    return activeRaycasters_;
}

}  // namespace engine
