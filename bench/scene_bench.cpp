// Tearing down scene objects: one parent with many children, and a deep chain. Both must grow
// linearly with the number of objects (compare the per-object time across the sizes).
#include <benchmark/benchmark.h>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

static void BM_DestroyFlatChildren(benchmark::State& state) {
    EngineContext ctx{1};
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject* parent = ctx.scene().CreateObject("Parent");
        for (int64_t i = 0; i < state.range(0); ++i) ctx.scene().CreateObject("Child", &parent->transform());
        state.ResumeTiming();
        ctx.scene().DestroyImmediate(parent);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyFlatChildren)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

static void BM_DestroyChain(benchmark::State& state) {
    EngineContext ctx{1};
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject* root = ctx.scene().CreateObject("Root");
        Transform* at = &root->transform();
        for (int64_t i = 0; i < state.range(0); ++i) at = &ctx.scene().CreateObject("Link", at)->transform();
        state.ResumeTiming();
        ctx.scene().DestroyImmediate(root);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Building a chain costs the square of its length (each new parent checks its ancestors), so
// the chain stays short.
BENCHMARK(BM_DestroyChain)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
