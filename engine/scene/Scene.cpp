/*
 * Owns a scene's objects and drives their components from waking to destruction. A component added
 * to an active object of a live scene is woken at once and queued; its Start runs at the head of a
 * following fixed or normal update, and the update passes call started components alone. Destroy
 * marks and queues, and ProcessDestroyed later runs the hooks and frees the memory, while
 * DestroyImmediate does so on the spot. Instantiate copies a tree in two passes with hooks held
 * back, then wakes the copy. In a scene that is not live these hooks do not run.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/EngineContext.h"
#include "engine/loop/Scheduler.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

Scene::Scene(bool live) : Scene(Ctx(), live) {}

Scene::~Scene() {
    DestroyAll();
}

SceneObject* Scene::CreateObject(const std::string& name, Transform* parent, bool uiRect) {
    auto owned = std::make_unique<SceneObject>(*this, name, uiRect);
    SceneObject* o = owned.get();
    OnObjectCreated(o, std::move(owned));
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

void Scene::OnObjectCreated(SceneObject* o, std::unique_ptr<SceneObject> owned) {
    owned_[o] = std::move(owned);
    roots_.push_back(o);
}

// Reads the actual parent and touches the list just where it disagrees, so a repeated call changes
// nothing and no root is listed twice.
void Scene::OnRootChanged(SceneObject* o) {
    bool isRoot = o->transform().parent() == nullptr;
    auto it = std::find(roots_.begin(), roots_.end(), o);
    if (isRoot && it == roots_.end()) roots_.push_back(o);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
}

// For "A/B/C" the root must be named "A" and "B/C" is looked up below it. Roots may share a name:
// if the rest is not found under one, the next is tried.
SceneObject* Scene::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
    }
    return nullptr;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Scene::RemoveObserver(SceneObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Scene::OnComponentAdded(Component* c) {
    components_.push_back(c);
    for (SceneObserver* o : observers_) o->OnComponentAdded(*c);
    if (live_ && !hooksSuspended_ && c->owner_->activeInHierarchy()) WakeComponent(c);
}

void Scene::WakeComponent(Component* c) {
    if (!live_ || hooksSuspended_ || c->isDestroyed()) return;
    SceneObject& o = *c->owner_;
    if (!o.activeInHierarchy()) return;
    // Each flag is set before its hook is called, so a hook that leads back here, say by toggling
    // the object, does not run twice.
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Awake may have disabled or destroyed the component or deactivated its object, so all of this
    // is asked again.
    if (c->enabled_ && !c->enableCalled_ && o.activeInHierarchy() && !c->isDestroyed()) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
    // A disabled component is queued too and waits in the list. The search keeps a component that
    // is woken again before its Start from being queued twice.
    if (!c->started_ && std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end())
        pendingStart_.push_back(c);
}

void Scene::DisableComponent(Component* c) {
    if (!live_) return;
    // OnDisable is called just to answer an earlier OnEnable. awoken_ and started_ stay set, so
    // enabling again brings OnEnable without a second Awake or Start.
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    // Deactivating an object ends the step routines that run on its components.
    context_->scheduler().StopAllFor(c->instanceId());
}

void Scene::WakeTree(SceneObject& root) {
    if (!root.activeInHierarchy()) return;
    // By index, with the size read again each round, since Awake may add components to this
    // object.
    for (size_t i = 0; i < root.components_.size(); ++i) WakeComponent(root.components_[i].get());
    // A copy of the list, since hooks may add or move children while it is walked.
    auto kids = root.transform().children();
    for (auto* ch : kids) WakeTree(ch->sceneObject());
}

void Scene::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    // Taken out first: a Start that adds components queues them in the emptied pendingStart_, and
    // they start at the next call instead of changing the list being walked.
    auto list = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : list) {
        if (c->started_ || c->isDestroyed()) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(c);  // starts when it is first enabled
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

template <class Fn>
void Scene::ForEachRunnable(uint8_t emptyHook, Fn fn) {
    // Components added during the pass wait for the next one.
    size_t n = components_.size();
    // By index, because fn may add components and make the vector move its storage. Null slots
    // belong to components destroyed since the last clean-up.
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && !(c->emptyHooks_ & emptyHook) && c->started_ && !c->isDestroyed() && c->isActiveAndEnabled())
            fn(c);
    }
}

void Scene::CallFixedUpdate() {
    RunPendingStarts();
    ForEachRunnable(Component::kEmptyFixedUpdate, [](Component* c) { c->FixedUpdate(); });
}
void Scene::CallUpdate() {
    RunPendingStarts();
    ForEachRunnable(Component::kEmptyUpdate, [](Component* c) { c->Update(); });
}
void Scene::CallLateUpdate() {
    // No pending starts run here, so a component added during Update gets its first LateUpdate
    // after a later CallFixedUpdate or CallUpdate has started it.
    ForEachRunnable(Component::kEmptyLateUpdate, [](Component* c) { c->LateUpdate(); });
}

// ---- destruction -----------------------------------------------------------------------------

void Scene::MarkDestroy(SceneObject* root) {
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (auto* ch : o->transform().children()) stack.push_back(&ch->sceneObject());
    }
}

void Scene::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyPending_ || owned_.find(obj) == owned_.end()) return;
    MarkDestroy(obj);
    pendingDestroy_.push_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    pendingComponentDestroy_.push_back(c);
}

void Scene::DestroyImmediate(SceneObject* obj) {
    // destroyPending_ is not asked, so an object already queued can go at once; ProcessDestroyed
    // looks each queued object up in owned_ before using it.
    if (!obj || owned_.find(obj) == owned_.end()) return;
    DestroyNow(obj);
}

void Scene::DestroyNow(SceneObject* root) {
    // Children are pushed in reverse so that they pop in order: a root with children A and B gives
    // root, A, A's subtree, B. Hooks run in this order, parents first, and the objects are deleted
    // in the reverse, children first.
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->sceneObject());
    }
    if (live_) {
        for (SceneObject* o : tree) {
            o->destroyPending_ = true;
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->enableCalled_) {
                    c->enableCalled_ = false;
                    c->OnDisable();
                }
                if (c->awoken_) c->OnDestroy();
            }
        }
    }
    std::unordered_set<Component*> dead;
    for (SceneObject* o : tree)
        for (auto& c : o->components_) {
            dead.insert(c.get());
            NotifyRemoved(c.get());
        }
    auto isDead = [&](Component* c) { return c && dead.count(c); };
    // Slots become null instead of being erased, so the positions and count used by a running
    // ForEachRunnable pass stay valid; ProcessDestroyed removes them.
    std::replace_if(components_.begin(), components_.end(), isDead, nullptr);
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDead),
                        pendingStart_.end());
    pendingComponentDestroy_.erase(
        std::remove_if(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), isDead),
        pendingComponentDestroy_.end());
    root->transform().DetachFromParent();
    if (auto r = std::find(roots_.begin(), roots_.end(), root); r != roots_.end()) roots_.erase(r);
    // The whole tree goes: unlink it first, so that no object is taken out of its parent's list
    // one at a time (which costs the square of the number of children).
    for (SceneObject* o : tree) {
        for (Transform* child : o->transform().children_) {
            child->parent_ = nullptr;
            if (child->cachedBelow_) child->DropWorldValues();  // a destructor may still read it
        }
        o->transform().children_.clear();
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        // Out of owned_ before its destructor runs, so a Destroy or DestroyImmediate of the same
        // object from there finds no entry and returns.
        auto owned = std::move(owned_[o]);
        owned_.erase(o);
        owned.reset();
    }
}

void Scene::ProcessDestroyed() {
    // Destruction hooks may destroy more; loop until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Components go before objects, so one whose object is also queued has left that object's
        // list when DestroyNow walks it and gets no second OnDestroy. Requests made by the hooks
        // land in the emptied lists and are picked up later in the loop.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) {
            SceneObject* o = c->owner_;
            if (live_) {
                if (c->enableCalled_) {
                    c->enableCalled_ = false;
                    c->OnDisable();
                }
                if (c->awoken_) c->OnDestroy();
            }
            NotifyRemoved(c);
            std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
            pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c),
                                pendingStart_.end());
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
            ++o->componentsVersion_;
        }
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (SceneObject* o : objs)
            if (owned_.find(o) != owned_.end()) DestroyNow(o);
    }
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
}

void Scene::DestroyAll() {
    while (!roots_.empty()) DestroyNow(roots_.back());
    for (auto& [o, owned] : owned_)  // none should be left outside the roots' trees; be safe
        for (auto& c : o->components_) NotifyRemoved(c.get());
    owned_.clear();
    components_.clear();
    pendingStart_.clear();
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
}

// ---- instantiation ---------------------------------------------------------------------------

namespace {

// Original to copy. CloneTree fills both maps for the whole tree before CopyFieldsOfTree reads
// them, so a field can refer to an object that is cloned later than its own.
struct CloneMaps {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// A reference to something inside the cloned tree is turned to its copy; one that points outside
// is kept. A door's field naming its own handle ends up at the new handle, while one naming the
// player still names that player.
void CopyValue(const FieldType& type, const void* src, void* dst, const CloneMaps& maps) {
    switch (type.kind) {
        case FieldKind::ObjectRef: {
            auto* s = static_cast<const RefBase*>(src);
            auto* d = static_cast<RefBase*>(dst);
            *d = *s;
            if (s->alive()) {
                auto it = maps.objects.find(static_cast<const SceneObject*>(s->ptr));
                if (it != maps.objects.end()) static_cast<Ref<SceneObject>*>(dst)->Set(it->second);
            }
            return;
        }
        case FieldKind::TransformRef: {
            auto* s = static_cast<const RefBase*>(src);
            auto* d = static_cast<RefBase*>(dst);
            *d = *s;
            // The transform is read to find its object, so a destroyed target must be left out.
            if (s->alive()) {
                // Ref<Transform> and Ref<UiRect> store the same address (single inheritance).
                auto* t = static_cast<Transform*>(s->ptr);
                auto it = maps.objects.find(&t->sceneObject());
                if (it != maps.objects.end()) d->Bind(&it->second->transform(), it->second);
            }
            return;
        }
        case FieldKind::ComponentRef: {
            type.copy(dst, src);
            Component* c = type.getComponent(src);
            if (c) {
                auto it = maps.components.find(c);
                if (it != maps.components.end()) type.setComponent(dst, it->second);
            }
            return;
        }
        case FieldKind::Struct:
            for (auto& f : type.fields)
                CopyValue(f.type, f.address(const_cast<void*>(src)), f.address(dst), maps);
            return;
        case FieldKind::List: {
            void* s = const_cast<void*>(src);
            size_t n = type.size(s);
            // Resized first, then copied element by element, so that references inside a list are
            // redirected as well.
            type.resize(dst, n);
            for (size_t i = 0; i < n; ++i) CopyValue(*type.element, type.at(s, i), type.at(dst, i), maps);
            return;
        }
        default:
            type.copy(dst, src);
    }
}

void CopyTransform(const Transform& s, Transform& d) {
    d.SetLocalRotation(s.localRotation());
    d.SetLocalScale(s.localScale());
    if (const UiRect* su = const_cast<Transform&>(s).asUiRect()) {
        UiRect* du = d.asUiRect();
        du->SetAnchors(su->anchorMin(), su->anchorMax());
        du->SetPivot(su->pivot());
        du->SetSizeDelta(su->sizeDelta());
        du->SetAnchoredPosition(su->anchoredPosition());
        // x and y stay as the copy's rect settings made them; z alone comes from the source.
        Vector3 lp = du->localPosition();
        lp.z = su->localPosition().z;
        du->SetLocalPosition(lp);
    } else {
        d.SetLocalPosition(s.localPosition());
    }
}

SceneObject* CloneTree(Scene& scene, const SceneObject& src, Transform* parent, CloneMaps& maps) {
    SceneObject* o = scene.CreateObject(src.name(), nullptr, src.uiRect() != nullptr);
    o->SetTag(src.tag());
    o->SetLayer(src.layer());
    o->SetActive(src.activeSelf());
    if (parent) o->transform().SetParent(parent, false);
    CopyTransform(src.transform(), o->transform());
    maps.objects[&src] = o;
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : src.components()) {
        const ComponentType* t = registry.TypeOf(*c);
        // Left out of maps.components as well, so CopyFieldsOfTree passes over it.
        if (!t) {
            const Component& component = *c;
            scene.context().log.Error("Instantiate: component type " + std::string(typeid(component).name()) +
                                      " of '" + src.name() + "' is not registered and is not copied");
            continue;
        }
        EngineContext::CurrentScope scope(scene.context());  // the copy joins the scene's context
        auto copy = t->create();
        copy->SetEnabled(c->enabled());
        maps.components[c.get()] = o->AddComponentPtr(std::move(copy));
    }
    for (auto* ch : src.transform().children()) CloneTree(scene, ch->sceneObject(), &o->transform(), maps);
    return o;
}

void CopyFieldsOfTree(const SceneObject& src, const CloneMaps& maps) {
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : src.components()) {
        auto it = maps.components.find(c.get());
        if (it == maps.components.end()) continue;
        const ComponentType* t = registry.TypeOf(*c);
        void* s = t->toOwner(c.get());
        void* d = t->toOwner(it->second);
        for (auto& f : t->fields) CopyValue(f.type, f.address(s), f.address(d), maps);
    }
    for (auto* ch : src.transform().children()) CopyFieldsOfTree(ch->sceneObject(), maps);
}

}  // namespace

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    // The old value is put back at the end, so an Instantiate called while hooks are already held
    // back leaves them held and does not wake its copy.
    bool wasSuspended = hooksSuspended_;
    hooksSuspended_ = true;
    CloneMaps maps;
    SceneObject* root = CloneTree(*this, original, parent, maps);
    CopyFieldsOfTree(original, maps);
    if (worldPositionStays) {
        root->transform().SetRotation(original.transform().rotation());
        root->transform().SetPosition(original.transform().position());
    }
    hooksSuspended_ = wasSuspended;
    // Waking waits until the fields are copied, so Awake and OnEnable see the copied values and
    // redirected references.
    if (live_ && !hooksSuspended_) WakeTree(*root);
    return root;
}

}  // namespace engine
