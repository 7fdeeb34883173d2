// Kept matrices and world values of transforms: after every kind of change each one is exactly
// (bit for bit) what computing it afresh from the local values gives, and reading without a
// change computes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UiRect.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// A UI rectangle's own rectangle and local position, from its and its ancestors' anchors,
// pivots and sizes alone (nothing kept is read).
Rect FreshRect(const Transform& t);
// Calls FreshRect on the parent, which calls back here, so the pair climbs until an ancestor is
// missing or is not a UI rectangle. There a default Rect ends the recursion. The const_cast only
// gives access to asUiRect; nothing is written.
Rect FreshParentRect(const Transform& t) {
    const Transform* p = t.parent();
    return p && const_cast<Transform*>(p)->asUiRect() ? FreshRect(*p) : Rect{};
}
Rect FreshRect(const Transform& t) {
    const UiRect& u = *const_cast<Transform&>(t).asUiRect();
    Rect pr = FreshParentRect(t);
    // The size is the anchors' share of the parent plus sizeDelta. For the panel in a 540 by 960
    // canvas, anchors (0, 0.5) to (1, 1) and delta (-40, -20) give 540 - 40 = 500 wide and 480 -
    // 20 = 460 high.
    Vector2 size{(u.anchorMax().x - u.anchorMin().x) * pr.width + u.sizeDelta().x,
                 (u.anchorMax().y - u.anchorMin().y) * pr.height + u.sizeDelta().y};
    // The origin is minus pivot times size, which puts the pivot at the rectangle's local zero
    // point.
    return {-u.pivot().x * size.x, -u.pivot().y * size.y, size.x, size.y};
}
// A plain transform's stored position is used as it is. For a UI rectangle, the anchors span a box
// in the parent's rectangle, the pivot picks a point inside that box, and anchoredPosition is
// added; z stays the stored one. Take a parent starting at x -250 and 500 wide, anchors 0.25 and
// 0.75, pivot 0.2, offset 11: the box runs from -125 to 125, the point is -75 and the result -64.
Vector3 FreshLocalPosition(const Transform& t) {
    const UiRect* u = const_cast<Transform&>(t).asUiRect();
    if (!u) return t.localPosition();
    Rect pr = FreshParentRect(t);
    Vector2 mn{pr.x + u->anchorMin().x * pr.width, pr.y + u->anchorMin().y * pr.height};
    Vector2 mx{pr.x + u->anchorMax().x * pr.width, pr.y + u->anchorMax().y * pr.height};
    Vector2 ref{mn.x + (mx.x - mn.x) * u->pivot().x, mn.y + (mx.y - mn.y) * u->pivot().y};
    return {ref.x + u->anchoredPosition().x, ref.y + u->anchoredPosition().y, t.localPosition().z};
}

// The world values computed from the local ones alone, folded from the transform to the root.
struct Fresh {
    Matrix4x4 local, world, inverse;
    Quaternion rotation;
    Vector3 scale, position;
};

Fresh Compute(const Transform& t) {
    Fresh f;
    f.local = Matrix4x4::TRS(FreshLocalPosition(t), t.localRotation(), t.localScale());
    f.world = f.local;
    f.rotation = t.localRotation();
    f.scale = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        // Each ancestor is multiplied on the left of what is already folded, so c becomes root *
        // (a * (b * c)). Float products round differently when grouped otherwise, and the
        // comparison is by bits, so this order is part of the expected result.
        f.world = Matrix4x4::TRS(FreshLocalPosition(*p), p->localRotation(), p->localScale()) * f.world;
        f.rotation = p->localRotation() * f.rotation;
        // Scales are multiplied component by component, with no regard to the rotations in
        // between.
        f.scale = Vector3::Scale(f.scale, p->localScale());
    }
    f.inverse = f.world.inverse();
    // Position is the local position sent through the parent's world matrix, not the translation
    // read out of f.world, because the two ways may round differently. This recurses once per
    // ancestor.
    f.position = t.parent() ? Compute(*t.parent()).world.MultiplyPoint3x4(FreshLocalPosition(t))
                            : FreshLocalPosition(t);
    return f;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    // Stricter than ==: 0.0 and -0.0 count as different, while two NaNs with the same bits count
    // as equal.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Empty when every kept value of t equals the fresh one bit for bit, else what differs.
std::string Mismatches(const Transform& t) {
    // The expected values come from local values alone. The getters called below fill whatever the
    // transform keeps, which is why ReadAll can use this function just for its side effect.
    Fresh f = Compute(t);
    std::string out;
    auto check = [&](bool same, const char* what) {
        if (!same) out += std::string(out.empty() ? "" : ", ") + what;
    };
    check(SameBits(t.localMatrix(), f.local), "local matrix");
    check(SameBits(t.localToWorldMatrix(), f.world), "world matrix");
    check(SameBits(t.worldToLocalMatrix(), f.inverse), "world inverse");
    check(SameBits(t.rotation(), f.rotation), "rotation");
    check(SameBits(t.lossyScale(), f.scale), "lossy scale");
    check(SameBits(t.position(), f.position), "position");
    if (UiRect* u = const_cast<Transform&>(t).asUiRect()) {
        check(SameBits(u->rect(), FreshRect(t)), "rectangle");
        check(SameBits(u->localPosition(), FreshLocalPosition(t)), "local position");
    }
    return out.empty() ? out : t.sceneObject().name() + ": " + out;
}

// The world values computed afresh, as bytes.
std::string WorldValueBits(const Transform& t) {
    const Fresh f = Compute(t);
    // The whole struct goes in, local matrix included, so a stamp that stays the same vouches for
    // that as well.
    std::string out(reinterpret_cast<const char*>(&f), sizeof f);
    if (const_cast<Transform&>(t).asUiRect()) {
        const Rect r = FreshRect(t);
        const Vector3 p = FreshLocalPosition(t);
        out.append(reinterpret_cast<const char*>(&r), sizeof r)
            .append(reinterpret_cast<const char*>(&p), sizeof p);
    }
    return out;
}

// Checks its own transform when enabled and when destroyed, the moments hooks read it inside a
// re-parenting or a teardown.
struct Probe : Component {
    // Both pointers are null until the owner sets them after AddComponent has returned. An
    // OnEnable that runs inside AddComponent is therefore neither checked nor counted. The guards
    // test checks alone, so findings has to be set along with it.
    std::vector<std::string>* findings = nullptr;
    int* checks = nullptr;
    void Check() {
        ++*checks;
        if (std::string m = Mismatches(transform()); !m.empty()) findings->push_back(m);
    }
    void OnEnable() override {
        if (checks) Check();
    }
    // Reads the transform from a destructor, so it depends on the object's transform outliving its
    // components, even when the object has already been unlinked from its parent.
    ~Probe() override {
        if (checks) Check();
    }
};

// root ─ a ─ b ─ c          other          canvas ─ panel ─ button ─ icon (plain)
//      │   └ a2             hidden ─ ghost
//      └ s
// Rotations, scales and offsets everywhere, so that any other order of the operations rounds
// differently.
struct Hierarchy {
    EngineContext ctx{3};
    FrameLoop loop{ctx};
    Scene& scene = ctx.scene();
    std::vector<std::string> findings;
    int probeChecks = 0;

    // Runs inside the member initialisers below, so scene must be ready by then. UI anchors and
    // sizes are not set here but in the constructor body, once all the objects exist.
    SceneObject* Make(const char* name, SceneObject* parent, Vector3 p, Vector3 euler, Vector3 s,
                      bool ui = false) {
        SceneObject* o = scene.CreateObject(name, parent ? &parent->transform() : nullptr, ui);
        o->transform().SetLocalPosition(p);
        o->transform().SetLocalEulerAngles(euler);
        o->transform().SetLocalScale(s);
        objects.push_back(o);
        return o;
    }
    // Must stay above the SceneObject members: members are initialised in the order of
    // declaration, and each Make call pushes into this vector. In the same way each parent has to
    // be declared before its children.
    std::vector<SceneObject*> objects;
    SceneObject* root = Make("root", nullptr, {1.3f, -0.7f, 2.1f}, {10, 33, -7}, {1.1f, 0.9f, 1.3f});
    SceneObject* a = Make("a", root, {0.37f, 1.9f, -3.3f}, {-21, 47, 13}, {0.7f, 1.7f, 1.01f});
    SceneObject* b = Make("b", a, {2.71f, 0.31f, 0.11f}, {5, -61, 29}, {1.9f, 0.3f, 1.1f});
    SceneObject* c = Make("c", b, {-1.7f, 0.23f, 4.1f}, {73, 11, -3}, {0.51f, 1.3f, 2.2f});
    SceneObject* a2 = Make("a2", a, {0.1f, 0.2f, 0.3f}, {1, 2, 3}, {1, 1, 1});
    SceneObject* s = Make("s", root, {-5.5f, 0.01f, 3.3f}, {0, 90, 0}, {2, 2, 2});
    SceneObject* other = Make("other", nullptr, {9.1f, 2.2f, -4.4f}, {-30, 12, 65}, {0.8f, 1.2f, 0.6f});
    SceneObject* hidden = Make("hidden", nullptr, {3.3f, 1.1f, 0.7f}, {12, -40, 3}, {1.3f, 1.3f, 0.7f});
    SceneObject* ghost = Make("ghost", hidden, {0.9f, -2.3f, 1.7f}, {0, 15, 85}, {1.4f, 0.6f, 1});
    SceneObject* canvas = Make("canvas", nullptr, {270, 480, 0}, {0, 0, 0}, {1.37f, 1.37f, 1}, true);
    SceneObject* panel = Make("panel", canvas, {0, 0, 0}, {0, 0, 4}, {1, 1, 1}, true);
    SceneObject* button = Make("button", panel, {0, 0, 0}, {0, 0, -9}, {0.9f, 1.1f, 1}, true);
    SceneObject* icon = Make("icon", button, {3.3f, -1.1f, 0.5f}, {0, 0, 30}, {0.5f, 0.5f, 1});

    Hierarchy() {
        canvas->uiRect()->SetSizeDelta({540, 960});
        panel->uiRect()->SetAnchors({0, 0.5f}, {1, 1});
        panel->uiRect()->SetSizeDelta({-40, -20});
        panel->uiRect()->SetAnchoredPosition({7, -13});
        button->uiRect()->SetAnchors({0.25f, 0}, {0.75f, 0.3f});
        button->uiRect()->SetPivot({0.2f, 0.7f});
        button->uiRect()->SetAnchoredPosition({11, 5});
        // Comes before the probes are added, so the one on ghost stays asleep until a test moves
        // it under an active parent. The probe on c wakes inside AddComponent, when its pointers
        // are still null. Either way probeChecks starts at 0.
        hidden->SetActive(false);
        for (SceneObject* o : {c, ghost}) {
            auto* p = o->AddComponent<Probe>();
            p->findings = &findings;
            p->checks = &probeChecks;
        }
    }
    // Detaching the probes is needed for lifetime too. Members die in reverse order, so findings
    // is gone before ctx, and a probe destroyed along with ctx would otherwise write into a dead
    // vector.
    ~Hierarchy() {
        // The probes' own checks at teardown are not part of the case.
        for (SceneObject* o : objects)
            if (auto* p = o->GetComponent<Probe>()) p->checks = nullptr;
    }
    // Destroys o and its descendants at once, and forgets them.
    void Destroy(SceneObject* o) {
        // The list is pruned first because IsChildOf reads transforms that no longer exist after
        // DestroyImmediate. It also relies on IsChildOf being true for o itself; otherwise o would
        // stay in the list as a dangling pointer.
        std::erase_if(objects, [&](SceneObject* x) { return x->transform().IsChildOf(&o->transform()); });
        scene.DestroyImmediate(o);
    }
    // Reads every value of every living transform, filling what is kept.
    void ReadAll() {
        for (SceneObject* o : objects) (void)Mismatches(o->transform());
    }
    void ExpectAllFresh() {
        for (SceneObject* o : objects)
            if (std::string m = Mismatches(o->transform()); !m.empty()) ADD_FAILURE() << m;
        // Findings are never cleared, so a mismatch seen in a hook is reported again by each later
        // call on the same Hierarchy.
        for (const std::string& f : findings) ADD_FAILURE() << "in a hook: " << f;
    }
};

Transform& T(SceneObject* o) {
    return o->transform();
}

// The counters are static and shared by all transforms, so work can be measured only as the
// difference from an earlier snapshot.
Transform::Recomputations Since(const Transform::Recomputations& before) {
    const Transform::Recomputations& now = Transform::recomputations();
    return {now.localMatrices - before.localMatrices, now.worldMatrices - before.worldMatrices,
            now.worldInverses - before.worldInverses, now.worldRotations - before.worldRotations,
            now.lossyScales - before.lossyScales};
}

}  // namespace

TEST(TransformCache, EveryKindOfChangeLeavesExactlyTheFreshValues) {
    struct Case {
        const char* name;
        std::function<void(Hierarchy&)> change;
    };
    const Case cases[] = {
        {"local position of the root",
         [](Hierarchy& h) {
             T(h.root).SetLocalPosition({-2.2f, 0.4f, 7.7f});
         }},
        {"local rotation in the middle",
         [](Hierarchy& h) { T(h.a).SetLocalRotation(Quaternion::Euler(3, 4, 5)); }},
        {"local scale of a leaf",
         [](Hierarchy& h) {
             T(h.c).SetLocalScale({3.1f, 0.2f, 1});
         }},
        {"rotate by euler angles",
         [](Hierarchy& h) {
             T(h.b).Rotate({0, 17, 0});
         }},
        {"scale three levels above a leaf",
         [](Hierarchy& h) {
             T(h.root).SetLocalScale({0.3f, 2.9f, 1.7f});
         }},
        {"world position of a deep leaf",
         [](Hierarchy& h) {
             T(h.c).SetPosition({4.4f, -1.2f, 0.9f});
         }},
        {"world rotation in the middle",
         [](Hierarchy& h) { T(h.b).SetRotation(Quaternion::Euler(40, -10, 5)); }},
        {"world position and rotation together",
         [](Hierarchy& h) {
             T(h.c).SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(-60, 25, 35));
         }},
        {"translate and look at",
         [](Hierarchy& h) {
             T(h.a).Translate({0.5f, 0.25f, -1});
             T(h.a).LookAt({10, 3, -2});
         }},
        {"re-parent keeping the world placement", [](Hierarchy& h) { T(h.b).SetParent(&T(h.other), true); }},
        {"re-parent keeping the local placement", [](Hierarchy& h) { T(h.b).SetParent(&T(h.s), false); }},
        {"re-parent to the root", [](Hierarchy& h) { T(h.a).SetParent(nullptr, true); }},
        {"re-parent out of an inactive parent (a hook reads it)",
         [](Hierarchy& h) { T(h.ghost).SetParent(&T(h.b), true); }},
        {"re-parent a whole branch under a leaf of another",
         [](Hierarchy& h) { T(h.other).SetParent(&T(h.icon), false); }},
        {"destroy a parent (a destructor reads the unlinked child)", [](Hierarchy& h) { h.Destroy(h.b); }},
        {"destroy the root of a branch", [](Hierarchy& h) { h.Destroy(h.root); }},
        {"size of a UI parent",
         [](Hierarchy& h) {
             h.panel->uiRect()->SetSizeDelta({-100, 35});
         }},
        {"size of the canvas two levels up",
         [](Hierarchy& h) {
             // The panel is sized from the canvas and the button from the panel, so the change has
             // to travel through two levels of rectangles.
             h.canvas->uiRect()->SetSizeDelta({1170, 2532});
         }},
        {"anchors, pivot and anchored position of a UI element",
         [](Hierarchy& h) {
             h.panel->uiRect()->SetAnchors({0.1f, 0.2f}, {0.9f, 0.6f});
             h.button->uiRect()->SetPivot({1, 0});
             h.button->uiRect()->SetAnchoredPosition({-3, 8});
         }},
        {"world position of a UI element",
         [](Hierarchy& h) {
             T(h.button).SetPosition({100, 200, 0});
         }},
        {"only the rotation changes in a joint write",
         [](Hierarchy& h) {
             // Writing back the position it already has leaves rotation as the only difference. A
             // setter that looked at position alone to decide whether anything changed would fail
             // here; the next case covers the reverse.
             T(h.root).SetPositionAndRotation(T(h.root).position(), Quaternion::Euler(1, 2, 3));
         }},
        {"only the position changes in a joint write",
         [](Hierarchy& h) {
             T(h.root).SetPositionAndRotation({5, 6, 7}, T(h.root).rotation());
         }},
    };
    for (const Case& k : cases)
        for (bool readAll : {true, false}) {
            // Kept on every transform, or only on the leaves (whose ancestors then keep nothing
            // of their own but must still pass a change down).
            SCOPED_TRACE(std::string(k.name) + (readAll ? ", all read before" : ", leaves read before"));
            // Built anew for each case and each read mode, so no change can leak into the next
            // one.
            Hierarchy h;
            std::vector<SceneObject*> read = {h.c, h.a2, h.icon, h.ghost};
            if (readAll) {
                h.ReadAll();
                read = h.objects;
            } else {
                // Asks for the world matrix only, so the leaves' inverse, rotation and scale have
                // not been requested before the change.
                for (SceneObject* leaf : read) (void)T(leaf).localToWorldMatrix();
            }
            // A world stamp that stays the same promises world values that stay the same.
            std::vector<std::pair<uint64_t, std::string>> before;
            // WorldValueBits works from local values through Compute, so taking the snapshot does
            // not ask for any kept world matrix.
            for (SceneObject* o : read) before.emplace_back(T(o).worldStamp(), WorldValueBits(T(o)));
            k.change(h);
            h.ExpectAllFresh();
            for (size_t i = 0; i < read.size(); ++i) {
                // The change may have destroyed some of these objects. The pointer is only
                // compared with the list, which Hierarchy::Destroy prunes, and is dereferenced
                // only if found there.
                const bool alive = std::find(h.objects.begin(), h.objects.end(), read[i]) != h.objects.end();
                // The promise is tested in one direction only: a new stamp over unchanged values
                // is accepted.
                if (alive && T(read[i]).worldStamp() == before[i].first) {
                    EXPECT_EQ(WorldValueBits(T(read[i])), before[i].second)
                        << read[i]->name() << ": world values changed under the same stamp";
                }
            }
        }
}

TEST(TransformCache, HooksSeeFreshValuesWhileAParentIsChangedOrDestroyed) {
    // The fixture's probes must really have run in the two cases that rely on them.
    Hierarchy h;
    h.ReadAll();
    // Ghost leaves the inactive hidden for the active a, so its probe is enabled for the first
    // time and the count goes from 0 to 1.
    T(h.ghost).SetParent(&T(h.a), true);
    EXPECT_EQ(h.probeChecks, 1) << "the probe's OnEnable ran inside SetParent";
    h.ReadAll();
    // Takes c down with b, and the destructor of c's probe makes the second check. Ghost now hangs
    // under a, outside this branch, so its probe adds nothing.
    h.Destroy(h.b);
    EXPECT_EQ(h.probeChecks, 2) << "the probe on c was destroyed after c was unlinked";
    h.ExpectAllFresh();
}

TEST(TransformCache, TheFixtureRoundsDifferentlyInAnyOtherOrder) {
    // Guards the bit-exact checks above: folding root-first (parent world times local) gives
    // other bits for the deep leaf, so a cache built that way would be caught.
    Hierarchy h;
    // Builds ((root * a) * b) * c, where Compute builds root * (a * (b * c)). If the fixture's
    // numbers were ever simplified until both gave the same bits, this test would fail.
    Matrix4x4 rootFirst = T(h.root).localMatrix() * T(h.a).localMatrix();
    rootFirst = rootFirst * T(h.b).localMatrix();
    rootFirst = rootFirst * T(h.c).localMatrix();
    EXPECT_FALSE(SameBits(rootFirst, Compute(T(h.c)).world));
}

TEST(TransformCache, ATweenWritingEveryFrameKeepsTheSubtreeFresh) {
    Hierarchy h;
    // One tween moves a, with b, c and a2 below it; the other scales the panel, with the button
    // and the plain icon below it.
    Tween t = Tweens::LocalMove(T(h.a), {4, -3, 2}, 0.25f);
    Tween u = Tweens::Scale(T(h.panel), {1.5f, 0.5f, 1}, 0.25f);
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Fills the kept values before each frame, so that every write by a tween has something to
        // make stale.
        h.ReadAll();
        h.loop.RunFrames(1);
        h.ExpectAllFresh();
    }
    // Shows that the 20 frames outlast the tween, so its last write and the idle frames after it
    // were checked too.
    EXPECT_FALSE(t.IsActive());
}

TEST(TransformCache, PhysicsWritingABodyEveryStepKeepsItsChildrenFresh) {
    // A tumbling body placed under a rotated, scaled parent, with a child of its own.
    Hierarchy h;
    // Created directly and not through Make, so it is absent from h.objects and its values are not
    // compared.
    SceneObject* ground = h.scene.CreateObject("ground");
    T(ground).SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    // Going through Make puts the ball, and the mark below it, among the objects ExpectAllFresh
    // checks. Its parent s is turned by 90 degrees and doubled in size, so a world pose written by
    // physics has to be converted into local values.
    SceneObject* ball = h.Make("ball", h.s, {0.3f, 1.2f, -0.4f}, {0, 20, 0}, {1, 1, 1});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    auto* body = ball->AddComponent<RigidBody>();
    h.Make("mark", ball, {0, 0.3f, 0.1f}, {0, 0, 45}, {0.2f, 0.2f, 0.2f});
    body->SetVelocity({2, 3, -1});
    body->SetAngularVelocity({4, -1, 2});
    Vector3 start = T(ball).position();
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        h.ReadAll();
        h.loop.RunFrames(1);
        h.ExpectAllFresh();
    }
    // Without this the test could pass with a body that never moved and so never made anything
    // stale.
    EXPECT_GT((T(ball).position() - start).magnitude(), 0.5f) << "the body really moved";
}

TEST(TransformCache, NothingIsRecomputedWithoutAChangeAndAChangeRecomputesOnlyItsSubtree) {
    Hierarchy h;
    h.ReadAll();
    auto before = Transform::recomputations();
    h.ReadAll();
    // The fresh side of each comparison calls Matrix4x4 directly and leaves these counters alone,
    // so they show only what the transforms themselves recomputed.
    Transform::Recomputations none = Since(before);
    EXPECT_EQ(
        none.localMatrices + none.worldMatrices + none.worldInverses + none.worldRotations + none.lossyScales,
        0u);

    struct Case {
        const char* name;
        std::function<void(Hierarchy&)> change;
        // Expected counts. The second one serves for all four world values, as the loop below
        // shows. Turning a gives 1 and 4: its own local matrix, then the world values of a, b, c
        // and a2. Re-parenting b with its local values kept gives 0 and 2, for b and c.
        uint64_t localMatrices, worldMatrices;
    };
    const Case cases[] = {
        // Each world value of the changed transform and its descendants, and the local matrix
        // of the changed one only.
        {"a leaf moves",
         [](Hierarchy& h) {
             T(h.c).SetLocalPosition({1, 1, 1});
         },
         1, 1},
        {"a middle object turns", [](Hierarchy& h) { T(h.a).SetLocalRotation(Quaternion::Euler(0, 9, 0)); },
         1, 4},
        {"the root scales",
         [](Hierarchy& h) {
             // Six world values: root, a, b, c, a2 and s.
             T(h.root).SetLocalScale({2, 2, 2});
         },
         1, 6},
        {"re-parented (its local values stay)", [](Hierarchy& h) { T(h.b).SetParent(&T(h.s), false); }, 0, 2},
        // A UI rectangle's local placement follows its parent's rectangle; the plain icon's does not.
        {"the canvas resizes",
         [](Hierarchy& h) {
             // Canvas, panel and button make 3 local matrices. The icon keeps its own and joins
             // only in the world values, which makes 4.
             h.canvas->uiRect()->SetSizeDelta({600, 900});
         },
         3, 4},
        // Layouts and tweens write every frame what is often already there.
        {"the values it holds written again",
         [](Hierarchy& h) {
             T(h.root).SetLocalPosition(T(h.root).localPosition());
             T(h.a).SetLocalRotation(T(h.a).localRotation());
             T(h.b).SetLocalScale(T(h.b).localScale());
             // This object has no parent, so its world position and rotation are its local ones
             // and can be written back without rounding.
             T(h.other).SetPositionAndRotation(T(h.other).position(), T(h.other).rotation());
             T(h.root).SetParent(nullptr);
             h.canvas->uiRect()->SetSizeDelta(h.canvas->uiRect()->sizeDelta());
             h.panel->uiRect()->SetAnchors(h.panel->uiRect()->anchorMin(), h.panel->uiRect()->anchorMax());
             h.button->uiRect()->SetPivot(h.button->uiRect()->pivot());
             // A UI rectangle's local position is derived from its anchors, so writing it back has
             // to lead to the same anchored position.
             T(h.button).SetLocalPosition(T(h.button).localPosition());
         },
         0, 0},
    };
    // All cases share one Hierarchy, so their order matters. The counts for a rely on b still
    // being its child, which ends with the re-parenting case.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        h.ReadAll();
        // Taken after a full read, so nothing left over from the previous case is counted. The
        // read after the change brings in whatever is recomputed only on demand.
        before = Transform::recomputations();
        k.change(h);
        h.ReadAll();
        Transform::Recomputations r = Since(before);
        EXPECT_EQ(r.localMatrices, k.localMatrices);
        EXPECT_EQ(r.worldMatrices, k.worldMatrices);
        EXPECT_EQ(r.worldInverses, k.worldMatrices);
        EXPECT_EQ(r.worldRotations, k.worldMatrices);
        EXPECT_EQ(r.lossyScales, k.worldMatrices);
    }
}
