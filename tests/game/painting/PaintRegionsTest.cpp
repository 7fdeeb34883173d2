/*
 * Checks the rectangles that PaintRegions works out for a camera, and its verdict on whether the
 * draws in each are fixed. One test keeps a single PaintRegions through a chain of scene changes
 * and compares it after each with a new one that has no memory, so stale data shows as a
 * difference. The other feeds random rectangles to Add and compares the merged list with a plain
 * reference merge. Rectangles are compared bit for bit, order included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scene.h"
#include "game/painting/PaintRegions.h"
#include "support/HeadlessDevice.h"

using namespace engine;

namespace {

constexpr int kPaintLayer = 8;

// A camera looking straight down on a 20 x 20 area, and flat marks under it on its layer.
struct PaintRegionsTest : ::testing::Test {
    EngineContext ctx{3};
    Camera* camera = nullptr;

    void SetUp() override {
        ctx.log.SetMuted(true);
        ASSERT_TRUE(support::InstallHeadlessBackend(ctx)) << "headless GL device unavailable";
        SceneObject* o = ctx.scene().CreateObject("BrushCamera");
        o->transform().SetPosition(Vector3(0, 10, 0));
        o->transform().SetEulerAngles(Vector3(90, 0, 0));
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
        // Keeps the view square whatever size the device's target has, so that it really covers 20
        // x 20.
        camera->fixedAspect = 1;
        camera->cullingMask = 1 << kPaintLayer;
    }
    SceneObject* Object(const std::string& name, Vector3 at, Transform* parent = nullptr) {
        SceneObject* o = ctx.scene().CreateObject(name, parent);
        o->SetLayer(kPaintLayer);
        // Set after parenting, so the place is a world position even under a parent: the child
        // made at (6, 0, 6) under a holder at (5, 0, 5) sits at an offset of (1, 0, 1).
        o->transform().SetPosition(at);
        return o;
    }
    MeshRenderer* Mark(Vector3 at, Transform* parent = nullptr) {
        SceneObject* o = Object("Mark", at, parent);
        o->transform().SetLocalScale(Vector3(1.5f, 0.1f, 1.5f));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Primitive("cube");
        r->sharedMaterials = {std::make_shared<Material>(Shader::Find("Unlit/Color"))};
        return r;
    }
};

// Compares bits without tolerance, so 0.0 and -0.0 differ. Empty lists are handled first because
// data() may then be null, which memcmp must not be given.
bool SameRects(const std::vector<Rect>& a, const std::vector<Rect>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Rect)) == 0);
}

// True when rectangle i of `a` holds draws that are all fixed (compared with itself).
std::vector<bool> FixedRects(const PaintRegions& a) {
    std::vector<bool> out;
    for (size_t i = 0; i < a.rects().size(); ++i) out.push_back(a.SameFixed(i, a, i));
    return out;
}

}  // namespace

// The paint camera keeps its regions from frame to frame, and they keep what they worked out
// for each renderer: after any change that could move a mark, they must give exactly what a
// fresh collection gives, and the change must show.
TEST_F(PaintRegionsTest, KeptRegionsFollowEveryChangeExactlyAsAFreshCollection) {
    MeshRenderer* a = Mark(Vector3(-6, 0, -6));
    SceneObject* holder = Object("Holder", Vector3(5, 0, 5));
    MeshRenderer* child = Mark(Vector3(6, 0, 6), &holder->transform());
    MeshRenderer* b = Mark(Vector3(0, 0, 6));
    SceneObject* sparks = Object("Sparks", Vector3(-5, 0, 5));
    // Added without a particle system, so the kept regions already know this renderer when the
    // system arrives later.
    auto* sparksRenderer = sparks->AddComponent<ParticleSystemRenderer>();
    auto ownMesh = Mesh::CreatePrimitive("cube");
    auto textured = Shader::Find("Unlit/Texture");
    ASSERT_TRUE(textured && textured->Bind());  // built: its sampler is known

    // The changes capture this by reference, so the one that widens it affects the Collect calls
    // after it.
    float padding = 0.01f;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, each starting from what the earlier ones left, so their order matters:
    // enabling b needs it disabled first, and clearing the particles needs the system added
    // before.
    const std::vector<Change> changes = {
        {"moves a mark", [&] { a->transform().SetPosition(Vector3(-4, 0, -6)); }},
        {"scales a mark", [&] { a->transform().SetLocalScale(Vector3(3, 0.1f, 1.5f)); }},
        {"turns a mark", [&] { a->transform().SetEulerAngles(Vector3(0, 30, 0)); }},
        {"moves a mark's parent", [&] { holder->transform().SetPosition(Vector3(3, 0, 5)); }},
        {"re-parents a mark, keeping its local place",
         [&] { child->transform().SetParent(&a->transform(), false); }},
        {"gives a mark a mesh of other bounds", [&] { b->mesh = Mesh::Primitive("plane"); }},
        {"gives a mark its own mesh", [&] { b->mesh = ownMesh; }},
        {"changes that mesh in place",
         [&] {
             // Doubling the vertices leaves the stored bounds behind, so they are recalculated
             // before the mesh is marked as changed.
             for (Vector3& v : ownMesh->vertices) v = v * 2.0f;
             ownMesh->RecalculateBounds();
             ownMesh->MarkChanged();
         }},
        {"disables a mark", [&] { b->SetEnabled(false); }},
        {"enables it again, last in the list", [&] { b->SetEnabled(true); }},
        {"adds a particle system and emits",
         [&] {
             auto* ps = sparks->AddComponent<ParticleSystem>();
             ps->main.startSpeed = 0;
             ps->Emit(3);
         }},
        {"clears the particles", [&] { sparks->GetComponent<ParticleSystem>()->Clear(); }},
        {"moves the camera", [&] { camera->transform().SetPosition(Vector3(1, 10, 0)); }},
        {"widens the camera's view", [&] { camera->orthographicSize = 12; }},
        {"widens the padding", [&] { padding = 0.02f; }},
        {"gives a mark a textured shader",
         [&] { a->sharedMaterials = {std::make_shared<Material>(textured)}; }},
    };
    (void)sparksRenderer;
    PaintRegions kept;
    kept.Collect(*camera, padding);
    // The second call meets renderers it has already worked out, so the first change hits regions
    // that are in use from memory.
    kept.Collect(*camera, padding);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const std::vector<Rect> before = kept.rects();
        const std::vector<bool> fixedBefore = FixedRects(kept);
        change.apply();
        kept.Collect(*camera, padding);
        PaintRegions fresh;
        fresh.Collect(*camera, padding);
        EXPECT_TRUE(SameRects(kept.rects(), fresh.rects()));
        EXPECT_EQ(FixedRects(kept), FixedRects(fresh));
        // A change without effect would let the comparisons above pass for nothing. It may show in
        // either result: a textured shader moves no mark, so it can only show in the fixed flags.
        EXPECT_TRUE(!SameRects(before, kept.rects()) || fixedBefore != FixedRects(kept))
            << "the change did not show";
        // Bounded by both sizes, since a failed EXPECT above does not stop the test and the lists
        // may then differ in length.
        for (size_t i = 0; i < kept.rects().size() && i < fresh.rects().size(); ++i)
            EXPECT_EQ(kept.SameFixed(i, fresh, i), fresh.SameFixed(i, fresh, i)) << "rectangle " << i;
    }
}

// The merge as first written: each new rectangle takes in the first one it overlaps, and the
// scan starts again from the first, until none is left that it overlaps.
std::vector<Rect> MergedOneByOne(const std::vector<Rect>& added) {
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
    };
    std::vector<Rect> out;
    for (Rect r : added) {
        for (size_t i = 0; i < out.size();) {
            if (!overlap(out[i], r)) {
                ++i;
                continue;
            }
            const float x0 = std::min(r.x, out[i].x), y0 = std::min(r.y, out[i].y);
            r = Rect(x0, y0, std::max(r.xMax(), out[i].xMax()) - x0, std::max(r.yMax(), out[i].yMax()) - y0);
            out.erase(out.begin() + static_cast<long>(i));
            // The grown rectangle may now reach one that was passed over. With x 0 to 1, y 0 to 1
            // and then x 2 to 3, y 0 to 3 in the list, a new x 0 to 2.5, y 2 to 3 misses the
            // first, but joined with the second it spans 0 to 3 both ways and takes in the first
            // too.
            i = 0;
        }
        out.push_back(r);
    }
    return out;
}

// Many small marks in a few clusters, most inside rectangles merged before them: the merge
// gives the very rectangles, in the very order, of merging one by one.
TEST(PaintRegionsMerge, GivesExactlyTheRectanglesOfMergingOneByOne) {
    Random random(11);
    for (int round = 0; round < 20; ++round) {
        std::vector<Rect> added;
        for (int i = 0; i < 200; ++i) {
            // Clusters lie on the diagonal, 0.25 apart. A drawn 2 gives 0.6: corners fall between
            // 0.6 and 0.7 and sides add at most 0.05, so the cluster ends by 0.75, short of the
            // next at 0.85.
            const float cx = static_cast<float>(random.Range(0, 4)) * 0.25f + 0.1f;
            const float x = cx + random.Range(0.0f, 0.1f), y = cx + random.Range(0.0f, 0.1f);
            added.emplace_back(x, y, random.Range(0.001f, 0.05f), random.Range(0.001f, 0.05f));
        }
        PaintRegions regions;
        for (const Rect& r : added) regions.Add(r);
        SCOPED_TRACE(round);
        // Being bit-exact, this also ties the merge to the reference's rounding, as in the right
        // edge minus the new left edge.
        EXPECT_TRUE(SameRects(regions.rects(), MergedOneByOne(added)));
    }
}
