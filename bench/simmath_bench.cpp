// The cost of the simulation's own maths (engine/core/SimMath.h) against the C library's float
// functions it replaces, one call each over a spread of arguments; and of a state fingerprint
// of a six-ball level (game/presentation/StateHash.h), which a game takes every 3 s of play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "engine/core/SimMath.h"
#include "game/presentation/StateHash.h"

namespace {

namespace SM = engine::SimMath;

std::vector<float> Arguments(float from, float to) {
    std::vector<float> v(1024);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = from + (to - from) * static_cast<float>((i * 617) % v.size()) / static_cast<float>(v.size());
    return v;
}

void Unary(benchmark::State& state, float (*f)(float), float from, float to) {
    const auto args = Arguments(from, to);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(args[i]));
        i = (i + 1) & 1023;
    }
}

float LibSin(float x) {
    return std::sin(x);
}
float LibCos(float x) {
    return std::cos(x);
}
float LibAtan(float x) {
    return std::atan(x);
}
float LibAcos(float x) {
    return std::acos(x);
}
float LibExp(float x) {
    return std::exp(x);
}
float OurPow(float x) {
    return SM::Pow(x, 0.02f);
}
float LibPow(float x) {
    return std::pow(x, 0.02f);
}
float OurAtan2(float x) {
    return SM::Atan2(x, 0.7f);
}
float LibAtan2(float x) {
    return std::atan2(x, 0.7f);
}

}  // namespace

// Six balls (position, velocity, angular velocity), six values, six paint counts.
static void StateFingerprint(benchmark::State& state) {
    std::vector<engine::Vector3> v(18);
    for (size_t i = 0; i < v.size(); ++i) v[i] = {0.1f * i, 0.5f, -0.3f * i};
    for (auto _ : state) {
        StateHash h, paint;
        for (const auto& x : v) h.Add(x);
        for (int i = 0; i < 6; ++i) h.Add(i * 7);
        for (int i = 0; i < 6; ++i) paint.Add(i * 100);
        benchmark::DoNotOptimize(h.value());
        benchmark::DoNotOptimize(paint.value());
    }
}
BENCHMARK(StateFingerprint);

int main(int argc, char** argv) {
    struct Pair {
        const char* name;
        float (*ours)(float);
        float (*library)(float);
        float from, to;
    };
    const Pair pairs[] = {
        {"Sin", SM::Sin, LibSin, -10, 10},    {"Cos", SM::Cos, LibCos, -10, 10},
        {"Atan", SM::Atan, LibAtan, -10, 10}, {"Atan2", OurAtan2, LibAtan2, -10, 10},
        {"Acos", SM::Acos, LibAcos, -1, 1},   {"Exp", SM::Exp, LibExp, -10, 10},
        {"PowDamping", OurPow, LibPow, 0, 1},
    };
    for (const Pair& p : pairs) {
        benchmark::RegisterBenchmark((std::string("SimMath/") + p.name).c_str(), Unary, p.ours, p.from, p.to);
        benchmark::RegisterBenchmark((std::string("CLibrary/") + p.name).c_str(), Unary, p.library, p.from,
                                     p.to);
    }
    return RunGameBenchmarks(argc, argv);
}
