// Paint accumulation on the real GL device (EGL surfaceless on llvmpipe):
//   Capture with a typical amount of marks, against a bare full-target in-place blend;
//   Capture of a small against a large painted area (its cost follows the painted area);
//   the 52 x 52 read-back that the ranking uses;
//   a late-level frame: the brush pass and the capture with many marks that stand still (the
//   touched objects of a long level) besides six that move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/painting/PaintCamera.h"
#include "game/presentation/Presenter.h"

using namespace engine;

namespace {

constexpr int kPaintLayer = 8;

// One engine context with a paint camera over a 20 x 20 arena and some marks under it.
struct PaintWorld {
    std::unique_ptr<Backend> backend = Backend::CreateHeadless(64, 64);
    std::unique_ptr<EngineContext> ctx;
    std::unique_ptr<FrameLoop> loop;
    Camera* camera = nullptr;
    PaintCamera* paint = nullptr;
    std::vector<SceneObject*> marks;

    PaintWorld() {
        if (!backend) return;
        ctx = std::make_unique<EngineContext>(1);
        ctx->log.SetMuted(true);
        loop = std::make_unique<FrameLoop>(*ctx);
        if (!backend->Install(*ctx)) return;
        SceneObject* cam = ctx->scene().CreateObject("PaintCamera");
        cam->transform().SetPosition(Vector3(0, 10, 0));
        cam->transform().SetEulerAngles(Vector3(90, 0, 0));
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10;
        camera->backgroundColor = Color(0, 0, 0, 0);
        camera->cullingMask = 1 << kPaintLayer;
        paint = cam->AddComponent<PaintCamera>();
        paint->_camera.Set(camera);
        paint->Initialize();
        paint->Clear();
    }
    bool ok() const { return paint && paint->texture(); }

    // Square marks of side `size` at the given arena points, in the six player colours.
    void SetMarks(const std::vector<Vector3>& at, float size) {
        for (auto* m : marks) ctx->scene().DestroyImmediate(m);
        marks.clear();
        static const Color colors[] = {{1, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 1, 1}, {0.2f, 0.9f, 0.3f, 1},
                                       {1, 0.9f, 0.2f, 1}, {0.8f, 0.3f, 1, 1}, {1, 0.6f, 0.1f, 1}};
        auto shader = Shader::Find("Unlit/Color");
        for (size_t i = 0; i < at.size(); ++i) {
            SceneObject* o = ctx->scene().CreateObject("Mark");
            o->SetLayer(kPaintLayer);
            o->transform().SetPosition(at[i]);
            o->transform().SetLocalScale(Vector3(size, 0.1f, size));
            auto* r = o->AddComponent<MeshRenderer>();
            r->mesh = Mesh::Primitive("cube");
            auto m = std::make_shared<Material>(shader);
            m->SetColor(colors[i % 6]);
            r->sharedMaterials = {m};
            marks.push_back(o);
        }
        loop->RunFrames(1);  // the brush camera renders them into the brush texture
    }
};

PaintWorld& World() {
    static PaintWorld* w = new PaintWorld();
    return *w;
}

void Finish() {
    glFinish();
}

// Six balls' brushes spread over the arena, each mark 1.5 units wide.
const std::vector<Vector3> kSixBalls{{-6, 0, -5}, {4, 0, -6}, {7, 0, 3}, {-3, 0, 6}, {0, 0, 0}, {-8, 0, 1}};

void BM_CaptureTypical(benchmark::State& state) {
    auto& w = World();
    if (!w.ok()) return state.SkipWithError("no headless GL device");
    w.SetMarks(kSixBalls, 1.5f);
    for (auto _ : state) {
        w.paint->Capture();
        Finish();
    }
    state.counters["drawnShare"] = w.paint->lastCaptureArea();
}
BENCHMARK(BM_CaptureTypical)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullTargetInPlaceBlend(benchmark::State& state) {
    auto& w = World();
    if (!w.ok()) return state.SkipWithError("no headless GL device");
    w.SetMarks(kSixBalls, 1.5f);
    auto overlay = std::make_shared<Material>(Shader::Find("App/Overlay"));
    overlay->SetTexture("_OverlayTex", w.paint->brushTexture());
    for (auto _ : state) {
        Graphics::Blit(w.paint->texture().get(), w.paint->texture().get(), *overlay);
        Finish();
    }
}
BENCHMARK(BM_FullTargetInPlaceBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mark whose side is state.range(0) tenths of a unit: 10 = 1 x 1 of 20 x 20, 160 = 16 x 16.
void BM_CaptureArea(benchmark::State& state) {
    auto& w = World();
    if (!w.ok()) return state.SkipWithError("no headless GL device");
    w.SetMarks({Vector3(0, 0, 0)}, static_cast<float>(state.range(0)) / 10.0f);
    for (auto _ : state) {
        w.paint->Capture();
        Finish();
    }
    state.counters["drawnShare"] = w.paint->lastCaptureArea();
}
BENCHMARK(BM_CaptureArea)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ranking's read-back (the presenter's own): a temporary 52 x 52 copy, read into a CPU
// texture, all pixels taken.
void BM_RankingReadBack(benchmark::State& state) {
    auto& w = World();
    if (!w.ok()) return state.SkipWithError("no headless GL device");
    w.SetMarks(kSixBalls, 1.5f);
    w.paint->Capture();
    auto source = w.paint->texture();
    size_t painted = 0;
    for (auto _ : state) {
        std::vector<Color> colors = Presenter::FetchFieldColors(*source);
        painted = 0;
        for (const Color& c : colors) painted += c.a > 0.5f;
        benchmark::DoNotOptimize(painted);
    }
    state.counters["paintedSamples"] = static_cast<double>(painted);
}
BENCHMARK(BM_RankingReadBack)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The read-back's parts, to see where its time goes.
void BM_ReadBackPart(benchmark::State& state) {
    auto& w = World();
    if (!w.ok()) return state.SkipWithError("no headless GL device");
    auto source = w.paint->texture();
    auto temp = RenderTexture::GetTemporary(52, 52, 0, source->format());
    Texture2D cpu(52, 52);
    auto quadCopy = std::make_shared<Material>(Shader::Find("Hidden/Blit"));
    auto temp8 = RenderTexture::GetTemporary(52, 52, 0, RenderTextureFormat::ARGB32);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:  // scaled copy only
                Graphics::Blit(source.get(), temp.get());
                Finish();
                break;
            case 1: {  // reading the small copy
                RenderTexture::SetActive(temp.get());
                cpu.ReadPixels(Rect(0, 0, 52, 52), 0, 0);
                break;
            }
            case 3:  // scaled copy as a textured quad
                Graphics::Blit(source.get(), temp.get(), *quadCopy);
                Finish();
                break;
            case 4:  // scaled copy into 8 bits
                Graphics::Blit(source.get(), temp8.get());
                Finish();
                break;
            case 5:  // a trivial draw and a wait: the device's round trip
                temp8->Clear(Color::clear());
                Finish();
                break;
            case 2: {  // a CPU texture made, uploaded and dropped
                auto t = std::make_unique<Texture2D>(52, 52);
                t->Apply();
                break;
            }
        }
    }
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(temp);
}
BENCHMARK(BM_ReadBackPart)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// One frame of play late in a level: state.range(0) marks stand still on a grid over the near
// half of the arena (touched objects at rest, each with its brush), six move over the far
// half. The still marks settle in the warm-up; a frame then costs about what the six moving
// ones do, whatever their number.
void BM_LateFrameWithStillMarks(benchmark::State& state) {
    auto& w = World();
    if (!w.ok()) return state.SkipWithError("no headless GL device");
    const int still = static_cast<int>(state.range(0));
    std::vector<Vector3> at;
    for (int i = 0; i < still; ++i)
        at.emplace_back(-9 + 18 * static_cast<float>(i % 20) / 19, 0,
                        -9 + 8 * static_cast<float>(i / 20) / 19);
    for (const Vector3& p : kSixBalls) at.push_back(p);
    w.SetMarks(at, 0.6f);
    w.paint->Clear();
    std::vector<SceneObject*> movers(w.marks.end() - 6, w.marks.end());
    int frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame++) * 0.05f;
        for (size_t i = 0; i < movers.size(); ++i) {
            const float a = t + static_cast<float>(i);
            movers[i]->transform().SetPosition(Vector3(7 * std::cos(a), 0, 5.5f + 3 * std::sin(a * 0.7f)));
        }
        w.loop->RunFrames(1);
        w.paint->Capture();
    };
    for (int i = 0; i < 150; ++i) step();  // the still marks settle
    Finish();
    for (auto _ : state) {
        step();
        Finish();
    }
    state.counters["settledRegions"] = static_cast<double>(w.paint->settledRegions());
    state.counters["capturedShare"] = w.paint->lastCaptureArea();
}
BENCHMARK(BM_LateFrameWithStillMarks)
    ->Arg(0)
    ->Arg(25)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv);
}
