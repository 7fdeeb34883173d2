// Reading world placements through a scene shaped like a six-player level: an arena with walls,
// gates (each with posts and a label), neutral objects, six balls with their rings and markers,
// a camera rig, and a UI canvas with nested rectangles. One frame moves what moves in a level
// (the balls written by physics, the camera, a pulsing gate) and then reads what the frame's
// systems read: every object's world matrix (drawing, culling), every body's position and
// rotation (physics sync), the UI rectangles' corners (drawing the UI) and the camera's inverse;
// and a camera projecting many points one at a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

struct Level {
    EngineContext ctx{1};
    Scene& scene = ctx.scene();
    std::vector<Transform*> all, bodies, balls, uiRects;
    Transform* camera = nullptr;
    Transform* pulse = nullptr;

    Transform* Add(const char* name, Transform* parent, Vector3 p, float yaw = 0, float s = 1,
                   bool ui = false) {
        Transform& t = scene.CreateObject(name, parent, ui)->transform();
        t.SetLocalPosition(p);
        t.SetLocalEulerAngles({0, yaw, 0});
        t.SetLocalScale({s, s, s});
        all.push_back(&t);
        if (ui) uiRects.push_back(&t);
        return &t;
    }

    Level() {
        Transform* arena = Add("Arena", nullptr, {0, 0, 0});
        Add("Floor", arena, {0, -0.5f, 0}, 0, 20);
        for (int i = 0; i < 4; ++i)
            bodies.push_back(Add("Wall", arena, {i < 2 ? 0.f : 10.f, 0, 10}, 90.f * i));
        for (int i = 0; i < 12; ++i) {
            Transform* gate =
                Add("Gate", arena, {float(i % 4) * 4 - 6, 0, float(i / 4) * 6 - 6}, 15.f * i, 1.2f);
            bodies.push_back(gate);
            Add("PostL", gate, {-1, 0.5f, 0});
            Add("PostR", gate, {1, 0.5f, 0});
            Add("Label", Add("Sign", gate, {0, 1.2f, 0}), {0, 0, -0.05f}, 180, 0.01f);
            if (i == 5) pulse = gate;
        }
        for (int i = 0; i < 30; ++i) {
            Transform* n =
                Add("Neutral", arena, {float(i % 6) * 3 - 8, 0.5f, float(i / 6) * 3 - 7}, 7.f * i, 0.8f);
            bodies.push_back(n);
            Add("Mesh", n, {0, 0, 0}, 45);
        }
        for (int i = 0; i < 6; ++i) {
            Transform* ball = Add("Ball", nullptr, {float(i) - 3, 0.5f, 0}, 0, 1 + 0.1f * i);
            balls.push_back(ball);
            bodies.push_back(ball);
            Add("Ring", ball, {0, -0.45f, 0}, 0, 1.3f);
            Add("Shadow", ball, {0, -0.49f, 0});
            Add("Marker", Add("MarkerPivot", ball, {0, 1, 0}), {0, 0.2f, 0}, 0, 0.5f);
        }
        Transform* rig = Add("CameraRig", nullptr, {0, 0, 0});
        camera = Add("Camera", Add("CameraArm", rig, {0, 12, -9}, 0), {0, 0, 0}, 0);
        camera->SetLocalEulerAngles({55, 0, 0});

        Transform* canvas = Add("Canvas", nullptr, {270, 480, 0}, 0, 1, true);
        canvas->asUiRect()->SetSizeDelta({540, 960});
        Transform* top = Add("Top", canvas, {}, 0, 1, true);
        top->asUiRect()->SetAnchors({0, 1}, {1, 1});
        top->asUiRect()->SetSizeDelta({0, 160});
        for (int i = 0; i < 6; ++i) {
            Transform* plate = Add("Plate", top, {}, 0, 1, true);
            plate->asUiRect()->SetAnchoredPosition({float(i) * 80 - 200, 0});
            Add("Name", plate, {}, 0, 1, true);
            Add("Value", plate, {}, 0, 1, true);
            Add("Icon", Add("Frame", plate, {}, 0, 1, true), {}, 0, 1, true);
        }
        Add("Timer", canvas, {}, 0, 1, true);
    }

    // What a frame changes: six balls written by physics, the camera following them, a gate
    // scaled by a tween.
    void Move(int frame) {
        for (size_t i = 0; i < balls.size(); ++i) {
            float a = 0.01f * float(frame) + float(i);
            balls[i]->SetPositionAndRotation({3 * std::cos(a), 0.5f, 3 * std::sin(a)},
                                             Quaternion::Euler(0, 57.f * a, 30.f * a));
        }
        camera->parent()->parent()->SetLocalPosition({0, 0, 0.01f * float(frame % 100)});
        float s = 1.2f + 0.05f * float(frame % 10);
        pulse->SetLocalScale({s, s, s});
    }

    float Read() {
        float sum = 0;
        for (Transform* t : all) sum += t->localToWorldMatrix().m[12];
        for (Transform* t : bodies) sum += t->position().x + t->rotation().w + t->lossyScale().y;
        Vector3 corners[4];
        for (Transform* t : uiRects) {
            t->asUiRect()->GetWorldCorners(corners);
            sum += corners[2].x;
        }
        sum += camera->worldToLocalMatrix().m[14];
        return sum;
    }
};

void BM_LevelFrameMoveAndRead(benchmark::State& state) {
    Level level;
    int frame = 0;
    for (auto _ : state) {
        level.Move(frame++);
        benchmark::DoNotOptimize(level.Read());
    }
    state.counters["objects"] = double(level.all.size());
    state.SetItemsProcessed(state.iterations() * int64_t(level.all.size()));
}
BENCHMARK(BM_LevelFrameMoveAndRead);

// The same reads on a frame in which nothing moved (a paused game, the result screen).
void BM_LevelFrameReadOnly(benchmark::State& state) {
    Level level;
    for (auto _ : state) benchmark::DoNotOptimize(level.Read());
    state.SetItemsProcessed(state.iterations() * int64_t(level.all.size()));
}
BENCHMARK(BM_LevelFrameReadOnly);

// A walk of the whole scene from its roots reading each world matrix, after the frame's moves.
void BM_SceneWalkWorldMatrices(benchmark::State& state) {
    Level level;
    int frame = 0;
    std::vector<Transform*> stack;
    for (auto _ : state) {
        level.Move(frame++);
        float sum = 0;
        for (SceneObject* r : level.scene.roots()) stack.push_back(&r->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            sum += t->localToWorldMatrix().m[13];
            for (Transform* c : t->children()) stack.push_back(c);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(level.all.size()));
}
BENCHMARK(BM_SceneWalkWorldMatrices);

// A camera projecting points one at a time (name plates following the balls, guidance): here
// the eight corners of each of 431 boxes, the number of renderers late in a long level, with
// the camera moved once per frame.
void BM_CameraProjectBoxCorners(benchmark::State& state) {
    Level level;
    Camera* camera = level.camera->sceneObject().AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 12;
    camera->fixedAspect = 0.75f;
    int frame = 0;
    for (auto _ : state) {
        level.Move(frame++);
        float sum = 0;
        for (int box = 0; box < 431; ++box)
            for (int i = 0; i < 8; ++i)
                sum += camera
                           ->WorldToViewportPoint(
                               {float(box % 20) + (i & 1), float(i & 2), float(box / 20) + (i & 4)})
                           .x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 431 * 8);
}
BENCHMARK(BM_CameraProjectBoxCorners);

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv);
}
