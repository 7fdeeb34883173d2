// A sound effect's description under assets/Audio/: any text, loaded as the audio system loads
// it. A description that passes its checks renders a clip of its length whose peak is its volume,
// and the mixer playing it stays within its ceiling.
// fuzz-seeds: assets/Audio
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDesc.h"
#include "engine/audio/Mixer.h"
#include "engine/scene/DataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& ctx = FuzzContext();
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const engine::FieldType type = engine::MakeFieldType<engine::ClipDesc>();
    engine::ClipDesc desc;
    engine::DataError error;
    if (!engine::DataLoader::LoadValueText(ctx.resources(), text, "Audio/Fuzz.json", type, &desc, &error))
        return 0;
    std::string pointer, message;
    if (!desc.Validate(pointer, message)) return 0;
    constexpr int kRate = 44100;
    auto clip = engine::RenderClip(desc, kRate, "Fuzz");
    const size_t expected = std::max<size_t>(1, static_cast<size_t>(std::lround(desc.duration * kRate)));
    if (clip->samples.size() != expected) __builtin_trap();
    float peak = 0;
    for (float s : clip->samples) {
        if (!std::isfinite(s)) __builtin_trap();
        peak = std::max(peak, std::fabs(s));
    }
    if (peak > desc.volume + 1e-6f) __builtin_trap();
    engine::Mixer mixer;
    int index = mixer.AddClip(clip);
    if (index < 0 || !mixer.Play(index, 1.0f, 1.0f)) __builtin_trap();
    std::vector<float> out(1024);
    mixer.Mix(out.data(), static_cast<int>(out.size()));
    for (float s : out)
        if (!std::isfinite(s) || std::fabs(s) > mixer.ceiling() + 1e-6f) __builtin_trap();
    return 0;
}
