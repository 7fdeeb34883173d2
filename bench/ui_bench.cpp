// The UI's per-frame work without a GL device: laying out and listing the quads of a play
// screen (timer, six player labels, a six-plate ranking bar, a six-row result list), and
// dispatching a held drag through the event system. Each runs on the bare UI scene and on one
// with thousands of world objects beside it, whose count the UI's frame cost should not follow.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/PointerQueue.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/views/PlayerInfoView.h"
#include "game/views/RankingViews.h"
#include "game/views/ResultView.h"
#include "game/views/TimerView.h"
#include "kit/Views/Ui/ScreenInputPoller.h"

using namespace engine;

// Every allocation of this program is counted, so that a benchmark can report its allocations
// per frame. (Not inlined: the compiler would pair malloc with delete expressions and warn.)
static size_t g_allocations = 0;

[[gnu::noinline]] void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// Reports the allocations made while the benchmark's loop ran, per iteration.
struct AllocationCounter {
    benchmark::State& state;
    size_t start = g_allocations;
    ~AllocationCounter() {
        state.counters["allocs"] =
            benchmark::Counter(double(g_allocations - start), benchmark::Counter::kAvgIterations);
    }
};

const char* kScreen = R"({"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
  {"name": "DragArea", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "components": [{"type": "Image", "color": [0, 0, 0, 0]}, {"type": "ScreenInputPoller"}]},
  {"name": "Timer", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [260, 80]},
   "components": [{"type": "TextLabel", "fontSize": 64}, {"type": "TimerView", "_timerText": {"ref": "Timer"}}]},
  {"name": "Ranking", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]},
   "components": [{"type": "RankingViews", "_namePlateTemplate": {"template": "Templates/NamePlate"}}]},
  {"name": "Result", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [-40, 600]},
   "components": [{"type": "ResultView", "_listRoot": {"ref": "Result/List"},
                   "_playerInfoTemplate": {"template": "Templates/ResultPlayerInfo"}}],
   "children": [{"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 "components": [{"type": "VerticalLayout", "spacing": 8}]}]}]})";

// Stands in for the components of world objects (bodies, renderers, behaviours).
struct Filler : Component {};

// `count` world objects beside the UI: roots of ten children each, two components on every object.
void AddWorldObjects(Scene& scene, int count) {
    SceneObject* root = nullptr;
    for (int i = 0; i < count; ++i) {
        SceneObject* o = scene.CreateObject("World", i % 10 == 0 ? nullptr : &root->transform());
        if (i % 10 == 0) root = o;
        o->AddComponent<Filler>();
        o->AddComponent<Filler>();
    }
}

struct Screen {
    EngineContext ctx{1};
    FrameLoop loop{ctx};
    SceneObject* canvas = nullptr;
    explicit Screen(int worldObjects) {
        ctx.log.SetMuted(true);
        AddWorldObjects(ctx.scene(), worldObjects);
        canvas = DataLoader::LoadText(ctx.scene(), ctx.resources(), kScreen, "bench.json");
        std::vector<std::shared_ptr<PlayerData>> players;
        std::vector<PlayerResultModel> rows;
        auto* labelTemplate = ctx.resources().Load<PlayerInfoView>("Templates/PlayerInfo");
        for (int i = 0; i < 6; ++i) {
            players.push_back(std::make_shared<PlayerData>(ColorModel::Type(i + 1), 200));
            players.back()->SetName("★Alex★");
            rows.emplace_back(*players.back(), i + 1, 10 * i, i == 0);
            auto* label = ctx.scene().Instantiate(*labelTemplate, &canvas->transform());
            label->Initialize();
            label->SetNameText(players.back()->name());
            label->SetValueText(100 + i);
        }
        canvas->transform().Find("Timer")->sceneObject().GetComponent<TimerView>()->SetTime(75);
        canvas->transform().Find("Ranking")->sceneObject().GetComponent<RankingViews>()->Initialize(players);
        canvas->transform().Find("Result")->sceneObject().GetComponent<ResultView>()->Setup(rows);
        loop.RunFrames(1);
    }
};

void BM_CanvasDrawList(benchmark::State& state) {
    Screen s(int(state.range(0)));
    UiDrawList list;
    Ctx().canvas().BuildDrawList(list);
    AllocationCounter allocations{state};
    for (auto _ : state) {
        Ctx().canvas().BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["quads"] = double(list.quadCount());
}
BENCHMARK(BM_CanvasDrawList)->Arg(0)->Arg(5000);

void BM_EventDispatchDuringDrag(benchmark::State& state) {
    Screen s(int(state.range(0)));
    auto* poller = s.canvas->transform()
                       .Find("DragArea")
                       ->sceneObject()
                       .GetComponent<Tessel::Scripts::Views::Ui::ScreenInputPoller>();
    poller->Initialize(Tessel::Scripts::Views::Ui::ScreenInputPoller::NormalizeBase::ScreenWidth);
    Ctx().input().Push({PointerInput::Type::Down, 0, {200, 200}});
    Ctx().ui().DispatchUi();
    float y = 200;
    AllocationCounter allocations{state};
    for (auto _ : state) {
        y = y > 800 ? 200 : y + 3;
        Ctx().input().Push({PointerInput::Type::Move, 0, {200, y}});
        Ctx().ui().DispatchUi();
        benchmark::DoNotOptimize(poller->dragVector());
    }
}
BENCHMARK(BM_EventDispatchDuringDrag)->Arg(0)->Arg(5000);

// The same drag while a world object is switched on or off every frame, as spawning and pooling do.
void BM_EventDispatchWhileWorldChanges(benchmark::State& state) {
    Screen s(int(state.range(0)));
    SceneObject* toggled = Ctx().scene().CreateObject("Toggled");
    Ctx().input().Push({PointerInput::Type::Down, 0, {200, 200}});
    Ctx().ui().DispatchUi();
    float y = 200;
    bool active = true;
    AllocationCounter allocations{state};
    for (auto _ : state) {
        active = !active;
        toggled->SetActive(active);
        y = y > 800 ? 200 : y + 3;
        Ctx().input().Push({PointerInput::Type::Move, 0, {200, y}});
        Ctx().ui().DispatchUi();
    }
}
BENCHMARK(BM_EventDispatchWhileWorldChanges)->Arg(0)->Arg(5000);

}  // namespace

int main(int argc, char** argv) {
    return RunGameBenchmarks(argc, argv);
}
