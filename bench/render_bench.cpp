// Read-back paths of a small float render target, and the overlay blend, on the headless
// device. Run: build-rel/bench/render_bench
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/GameComponents.h"

using namespace engine;

namespace {
// Holds the device, the context and the render targets that the benchmarks below share. If the
// backend can't be created or installed, the constructor returns early with ok false and the
// targets and material still null, so each benchmark has to test ok before it touches them.
// Members are destroyed in reverse order, which releases the textures and the material while the
// context and the backend still exist.
struct World {
    std::unique_ptr<Backend> backend;  // made first, so it outlives the context
    EngineContext ctx{1};
    bool ok = false;
    std::shared_ptr<RenderTexture> acc, brush, small;
    std::shared_ptr<Material> overlay;
    World() {
        ctx.log.SetMuted(true);
        backend = Backend::CreateHeadless(ctx.screen.windowWidth, ctx.screen.windowHeight);
        ok = backend && backend->Install(ctx);
        if (!ok) return;
        acc = std::make_shared<RenderTexture>(1024, 1024, 0, RenderTextureFormat::ARGBHalf);
        brush = std::make_shared<RenderTexture>(512, 512, 0, RenderTextureFormat::ARGBHalf);
        small = std::make_shared<RenderTexture>(52, 52, 0, RenderTextureFormat::ARGBHalf);
        brush->Clear(Color(0.5f, 0, 0, 0.5f));
        overlay = std::make_shared<Material>(Shader::Find("App/Overlay"));
        overlay->SetTexture("_OverlayTex", brush);
    }
};
// Built on the first call and kept until the program exits, so what one benchmark draws into acc
// is still there for the next.
World& W() {
    static World w;
    return w;
}

void BM_ReadBack52(benchmark::State& state) {
    auto& w = W();
    if (!w.ok) return state.SkipWithError("no GL");
    Texture2D cpu(52, 52);
    for (auto _ : state) {
        Graphics::Blit(w.acc.get(), w.small.get());
        // ReadPixels takes no source argument: it reads the active target, so this has to come
        // after the blit and before the read.
        RenderTexture::SetActive(w.small.get());
        cpu.ReadPixels(Rect(0, 0, 52, 52), 0, 0);
        benchmark::DoNotOptimize(cpu.data().data());
    }
    RenderTexture::SetActive(nullptr);
}
// Wall-clock time is used because a wait for the device may cost the calling thread little CPU
// time.
BENCHMARK(BM_ReadBack52)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same through an 8-bit copy: the float-to-byte conversion happens in the copy's shader.
void BM_ReadBack52Via8Bit(benchmark::State& state) {
    auto& w = W();
    if (!w.ok) return state.SkipWithError("no GL");
    Texture2D cpu(52, 52);
    RenderTexture small8(52, 52, 0, RenderTextureFormat::ARGB32);
    for (auto _ : state) {
        Graphics::Blit(w.acc.get(), &small8);
        RenderTexture::SetActive(&small8);
        cpu.ReadPixels(Rect(0, 0, 52, 52), 0, 0);
        benchmark::DoNotOptimize(cpu.data().data());
    }
    // small8 is a local, so it must stop being the active target before it is destroyed on return.
    RenderTexture::SetActive(nullptr);
}
BENCHMARK(BM_ReadBack52Via8Bit)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RoundTrip(benchmark::State& state) {
    auto& w = W();
    if (!w.ok) return state.SkipWithError("no GL");
    for (auto _ : state) {
        w.small->Clear(Color::clear());
        // Blocks until the device has finished; without it the loop could time little more than
        // queuing the commands. With so small a clear, this gives a floor to compare the overlay
        // timings with.
        glFinish();
    }
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OverlayInPlaceFull(benchmark::State& state) {
    auto& w = W();
    if (!w.ok) return state.SkipWithError("no GL");
    for (auto _ : state) {
        // Source and destination are the same texture, so each iteration blends over the result of
        // the one before.
        Graphics::Blit(w.acc.get(), w.acc.get(), *w.overlay);
        glFinish();
    }
}
BENCHMARK(BM_OverlayInPlaceFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverlayPingPongFull(benchmark::State& state) {
    auto& w = W();
    if (!w.ok) return state.SkipWithError("no GL");
    // Created outside the loop, so its allocation is not timed; acc is only read here and keeps
    // its contents.
    RenderTexture out(1024, 1024, 0, RenderTextureFormat::ARGBHalf);
    for (auto _ : state) {
        Graphics::Blit(w.acc.get(), &out, *w.overlay);
        glFinish();
    }
}
BENCHMARK(BM_OverlayPingPongFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OverlayRegion(benchmark::State& state) {
    auto& w = W();
    if (!w.ok) return state.SkipWithError("no GL");
    // Turns a side in texels into a fraction of the 1024-wide target: 64 gives 0.0625 and 256
    // gives 0.25. From the 0.3 corner the larger square ends at 0.55, still inside the target.
    float side = static_cast<float>(state.range(0)) / 1024.0f;
    for (auto _ : state) {
        Graphics::BlitRegion(w.acc.get(), w.acc.get(), *w.overlay, Rect(0.3f, 0.3f, side, side));
        glFinish();
    }
}
BENCHMARK(BM_OverlayRegion)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv);
}
