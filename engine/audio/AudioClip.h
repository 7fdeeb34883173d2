#pragma once
// A rendered sound effect: mono float samples at the mixer's rate, with a coarse level curve
// (the peak of each block) that the mixer uses to find its quietest voice, and the effect's
// voice limits. Immutable once rendered, so the audio thread reads it without locks.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipDesc.h"

namespace engine {

struct AudioClip {
    static constexpr int kLevelBlock = 256;

    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    std::vector<float> blockPeaks;  // peak of |sample| of each kLevelBlock samples
    float peak = 0;
    int maxVoices = 3;
    float minInterval = 0.05f;
    float pitchSpread = 0;  // a start's pitch varies by up to this fraction either way
    float gainSpread = 0;   // a start's gain is lowered by up to this fraction

    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
    // The level of the clip from a sample position on (0 past the end).
    float LevelAt(double position) const {
        if (position >= static_cast<double>(samples.size())) return 0.0f;
        return blockPeaks[position <= 0 ? 0 : static_cast<size_t>(position) / kLevelBlock];
    }
};

// Renders a valid description at a sample rate: the waveform (or noise from a fixed seed, so a
// clip is the same on every run) along its pitch sweep, the filters, the envelope, then scaled so
// that its peak is exactly the description's volume.
std::shared_ptr<AudioClip> RenderClip(const ClipDesc& desc, int sampleRate, std::string name = {});

}  // namespace engine
