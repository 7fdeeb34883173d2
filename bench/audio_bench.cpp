// The mixer's cost with every voice busy: blocks of 512 frames (what the SDL2 output asks for),
// each voice on a clip at its own pitch. "audio_s_per_s" is seconds of audio mixed per second of
// one core; its inverse is the share of a core that playback takes.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"

namespace {

void BM_MixAllVoicesBusy(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::Mixer mixer{{.sampleRate = 44100, .voices = voices}};
    engine::ClipDesc desc;
    desc.wave = engine::Waveform::Noise;
    desc.duration = 2.0f;
    desc.lowpass = 3000;
    desc.minInterval = 0;
    desc.maxVoices = 64;
    int clip = mixer.AddClip(engine::RenderClip(desc, 44100, "busy"));
    std::vector<float> out(512);
    int64_t frames = 0;
    for (auto _ : state) {
        // Refill: every voice plays for the whole run, each at a pitch between 0.75 and 1.5.
        if (mixer.activeVoices() < voices) {
            state.PauseTiming();
            for (int v = mixer.activeVoices(); v < voices; ++v)
                mixer.Play(clip, 0.5f, 0.75f + 0.75f * v / voices);
            state.ResumeTiming();
        }
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
        frames += 512;
    }
    state.counters["voices_busy"] = mixer.activeVoices();
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(frames) / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixAllVoicesBusy)->Arg(16)->Arg(32)->Arg(64);

void BM_RenderClip(benchmark::State& state) {
    engine::ClipDesc desc;
    desc.wave = engine::Waveform::Square;
    desc.duration = 1.0f;
    desc.frequencyEnd = 1760;
    desc.lowpass = 2500;
    for (auto _ : state) benchmark::DoNotOptimize(engine::RenderClip(desc, 44100));
}
BENCHMARK(BM_RenderClip);

}  // namespace

BENCHMARK_MAIN();
