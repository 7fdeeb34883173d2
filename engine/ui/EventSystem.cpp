/*
 * Turns queued pointer input into handler calls on scene objects. DispatchUi prepares the
 * canvases, drains the queue and routes each event through StateOf to Press, Move or Release.
 * Press picks the objects that own the press and the drag, and the later steps keep using those
 * until Release clears them. Custom raycasters are asked at a press and otherwise once per frame
 * for each held or just released pointer. The scratch buffers are members shared by these steps,
 * so their contents last only until the next step that uses them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The first object from `obj` up its parents with an enabled component implementing I.
template <class I>
SceneObject* FindHandler(SceneObject* obj) {
    for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent()) {
        SceneObject& o = t->sceneObject();
        // An inactive object is passed over, but the walk continues with its parent.
        if (!o.activeInHierarchy()) continue;
        for (auto& c : o.components())
            if (dynamic_cast<I*>(c.get()) && c->enabled()) return &o;
    }
    return nullptr;
}

// Sends an event to every enabled component of `obj` implementing I. The receivers are listed
// first (at the end of `buffer`) so that a handler may add or remove components; a handler that
// sends events in turn lists its receivers after these, and takes them off again.
template <class I, class Fn>
void Execute(SceneObject* obj, std::vector<Ref<Component>>& buffer, Fn fn) {
    if (!obj || !obj->activeInHierarchy()) return;
    // Nested sends share the buffer: if this call lists receivers 0 and 1, a send from inside a
    // handler uses 2 onwards and erases back to 2. The loop goes by index because such a send may
    // reallocate the vector.
    const size_t start = buffer.size();
    for (auto& c : obj->components())
        if (dynamic_cast<I*>(c.get())) buffer.emplace_back(c.get());
    const size_t end = buffer.size();
    // Each reference is resolved and checked again right before its call, since an earlier handler
    // may have removed or disabled the component.
    for (size_t i = start; i < end; ++i)
        if (Component* c = buffer[i].get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
    buffer.erase(buffer.begin() + std::ptrdiff_t(start), buffer.end());
}

}  // namespace

namespace {

// Ordering for lower_bound, which relies on pointers_ being sorted by ascending id.
bool ById(const auto& state, int id) {
    return state.data.pointerId < id;
}

}  // namespace

int EventSystem::pressedPointerCount() const {
    return int(std::count_if(pointers_.begin(), pointers_.end(), [](auto& p) { return p.pressed; }));
}

// Null for an id that is not tracked, which includes pointers released in an earlier dispatch. The
// result points into pointers_, so it must not be kept across dispatches.
const PointerEventData* EventSystem::pointer(int id) const {
    auto it = std::lower_bound(pointers_.begin(), pointers_.end(), id, ById<PointerState>);
    return it == pointers_.end() || it->data.pointerId != id ? nullptr : &it->data;
}

// Finds or creates the entry, inserting in place to keep the ids sorted: with -1 and 2 present, 0
// goes between them. An insertion can move the other entries, so the reference holds only until
// the next one.
EventSystem::PointerState& EventSystem::StateOf(int id) {
    auto it = std::lower_bound(pointers_.begin(), pointers_.end(), id, ById<PointerState>);
    if (it == pointers_.end() || it->data.pointerId != id) {
        it = pointers_.insert(it, PointerState{});
        it->data.pointerId = id;
    }
    return *it;
}

// Walks canvases and items backwards, the reverse of drawing order, so the topmost graphic comes
// first. Hits are appended without clearing out, and depth counts only accepted hits, so it runs
// 0, 1, 2 without gaps.
void EventSystem::RaycastGraphics(Vector2 sp, std::vector<UiRaycastResult>& out) {
    auto& canvases = raycastCanvases_;
    auto& items = raycastItems_;
    lists_.ActiveCanvases(canvases);
    float depth = 0;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        items.clear();
        (*it)->Collect(items);
        for (auto g = items.rbegin(); g != items.rend(); ++g) {
            if (!g->blocksRaycasts || !g->graphic->raycastTarget) continue;
            UiRect* r = g->graphic->uiRect();
            if (!r || !r->ContainsScreenPoint(sp)) continue;
            if (!g->graphic->Raycast(sp, (*it)->eventCamera())) continue;
            out.push_back({g->graphic, depth++});
        }
    }
}

// Handlers see plain pointers while the state holds references, so this copy is refreshed before
// the data is handed out.
void EventSystem::SyncData(PointerState& p) {
    p.data.pointerPress = p.press.get();
    p.data.pointerDrag = p.drag.get();
}

void EventSystem::AskRaycasters(PointerState& p, std::vector<UiRaycastResult>* results) {
    // Marks the pointer so that the pass at the end of DispatchUi does not ask again in the frame
    // of a press.
    p.askedThisFrame = true;
    raycastScratch_.clear();
    auto& out = results ? *results : raycastScratch_;
    SyncData(p);
    for (auto& ref : raycasters_)
        if (UiRaycaster* rc = ref.get(); rc && rc->isActiveAndEnabled()) rc->Raycast(p.data, out);
}

void EventSystem::Press(PointerState& p, Vector2 pos) {
    if (p.pressed) Release(p, pos, true);  // a second press without a release: end the first
    p.pressed = true;
    p.data.position = pos;
    p.data.delta = {};
    p.data.pressPosition = pos;
    p.data.eligibleForClick = true;
    p.data.dragging = false;

    std::vector<UiRaycastResult>& custom = pressResults_;
    custom.clear();
    AskRaycasters(p, &custom);
    std::vector<UiRaycastResult>& hits = hits_;
    hits.clear();
    RaycastGraphics(pos, hits);
    // A graphic wins over the custom results whatever their depths; those count only when no
    // graphic was hit.
    Component* target = hits.empty() ? nullptr : hits.front().target;
    if (!target && !custom.empty()) {
        auto nearest = std::min_element(custom.begin(), custom.end(),
                                        [](auto& a, auto& b) { return a.depth < b.depth; });
        target = nearest->target;
    }
    SceneObject* hit = target ? &target->sceneObject() : nullptr;
    SceneObject* down = FindHandler<IPointerDownHandler>(hit);
    // With no pointer-down handler the click handler's object owns the press, but down stays null
    // and no pointer-down is sent. The owners are stored before the call so that the handler can
    // read them in the event data.
    p.press = down ? down : FindHandler<IPointerClickHandler>(hit);
    p.drag = FindHandler<IDragHandler>(hit);
    SyncData(p);
    Execute<IPointerDownHandler>(down, receivers_, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void EventSystem::Move(PointerState& p, Vector2 pos) {
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    if (!p.pressed) return;  // hovering: nothing to dispatch
    SyncData(p);
    // Measured from the press position, so slow movement adds up. With a threshold of 10, an
    // offset of (6, 8) gives 36 + 64 = 100 and starts the drag.
    if (!p.data.dragging && p.drag &&
        (pos - p.data.pressPosition).sqrMagnitude() >= dragThreshold * dragThreshold) {
        p.data.dragging = true;
        p.data.eligibleForClick = false;
        Execute<IBeginDragHandler>(p.drag.get(), receivers_,
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
    }
    // The movement that starts a drag also sends its first drag event, right after begin-drag.
    if (p.data.dragging && p.data.delta.sqrMagnitude() > 0)
        Execute<IDragHandler>(p.drag.get(), receivers_, [&](IDragHandler& h) { h.OnDrag(p.data); });
}

void EventSystem::Release(PointerState& p, Vector2 pos, bool cancelled) {
    // A cancelled pointer (a touch the system took over, focus lost mid-drag) ends where it was
    // pressed: a drag it ends has no length, so nothing reads it as a release to act on.
    if (cancelled && p.pressed) pos = p.data.pressPosition;
    // For a cancelled press this delta leads from the last position back to the press position.
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    if (!p.pressed) return;
    if (cancelled) p.data.eligibleForClick = false;
    SyncData(p);
    if (p.data.dragging) {
        Execute<IEndDragHandler>(p.drag.get(), receivers_, [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
        p.data.dragging = false;
    }
    SceneObject* press = p.press.get();
    Execute<IPointerUpHandler>(press, receivers_, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    // The click needs a fresh hit test: releasing over a child of the pressed button still finds
    // that button by walking up the parents. An object that took the press with only a
    // pointer-down handler gets no click.
    if (p.data.eligibleForClick && press) {
        std::vector<UiRaycastResult>& hits = hits_;
        hits.clear();
        RaycastGraphics(pos, hits);
        SceneObject* over = hits.empty() ? nullptr : &hits.front().target->sceneObject();
        if (FindHandler<IPointerClickHandler>(over) == press)
            Execute<IPointerClickHandler>(press, receivers_,
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
    }
    p.data.eligibleForClick = false;
    p.pressed = false;
    // Makes DispatchUi ask the raycasters once more, now with the press and drag pointers null.
    // The owners are cleared only here because the handlers above still read them.
    p.releasedThisFrame = true;
    p.press.reset();
    p.drag.reset();
    SyncData(p);
}

void EventSystem::DispatchUi() {
    EngineContext& ctx = Ctx();
    lists_.ActiveCanvases(canvases_);
    // Layout must be current before any event is hit-tested.
    for (Canvas* c : canvases_) c->Prepare(ctx.screen);
    raycasters_.clear();
    for (UiRaycaster* rc : lists_.raycasters()) raycasters_.emplace_back(rc);
    for (auto& p : pointers_) p.askedThisFrame = p.releasedThisFrame = false;

    ctx.input().DrainInto(events_);
    const std::vector<PointerInput>& events = events_;
    for (size_t i = 0; i < events.size(); ++i) {
        const PointerInput& e = events[i];
        lastPosition_ = e.position;
        if (e.type == PointerInput::Type::Move) {
            // Fold this pointer's movement into its next movement of the frame, if any.
            bool folded = false;
            // Only this pointer's next event decides. In down, move, move, up the first movement
            // is dropped and the second kept, so a drag can still begin before the release. No
            // distance is lost, as delta is taken from the last dispatched position.
            for (size_t j = i + 1; j < events.size(); ++j)
                if (events[j].pointerId == e.pointerId) {
                    folded = events[j].type == PointerInput::Type::Move;
                    break;
                }
            if (folded) continue;
        }
        PointerState& p = StateOf(e.pointerId);
        switch (e.type) {
            case PointerInput::Type::Down:
                Press(p, e.position);
                break;
            case PointerInput::Type::Move:
                Move(p, e.position);
                break;
            case PointerInput::Type::Up:
                Release(p, e.position, false);
                break;
            case PointerInput::Type::Cancel:
                Release(p, e.position, true);
                break;
        }
    }

    for (auto& p : pointers_)
        if ((p.pressed && !p.askedThisFrame) || p.releasedThisFrame) AskRaycasters(p, nullptr);
    // Entries are removed only after all events are handled, so hovering and released pointers
    // last for one dispatch.
    std::erase_if(pointers_, [](const PointerState& p) { return !p.pressed; });
}

}  // namespace engine
