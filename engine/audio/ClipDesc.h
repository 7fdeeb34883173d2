#pragma once
// The description of one sound effect, authored as a data file under assets/Audio/ and turned
// into samples once, at load, by RenderClip. A few numbers per effect, so that a designer tunes a
// sound without recompiling:
//
//   {"wave": "Sine", "duration": 0.25, "frequency": 440, "frequencyEnd": 880,
//    "attack": 0.005, "decay": 0.05, "sustain": 0.6, "release": 0.15, "volume": 0.5,
//    "lowpass": 0, "lowpassEnd": 0, "highpass": 0, "lowpassPoles": 1, "maxVoices": 3, "minInterval": 0.05,
//    "pitchSpread": 0.04, "gainSpread": 0.15}
//
// Every key is optional; a missing one keeps its default below.
#include <string>

#include "engine/scene/Fields.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct ClipDesc {
    Waveform wave = Waveform::Sine;
    float duration = 0.2f;      // seconds, the whole clip
    float frequency = 440;      // Hz at the start (the noise ignores it)
    float frequencyEnd = 0;     // Hz at the end, reached along an exponential sweep; 0: no sweep
    float attack = 0.005f;      // seconds from silence to full level
    float decay = 0.05f;        // seconds from full level down to the sustain level
    float sustain = 0.7f;       // level held until the release, 0..1
    float release = 0.1f;       // seconds down to silence at the end of the clip
    float volume = 0.5f;        // peak of the rendered clip, 0..1
    float lowpass = 0;          // Hz of a one-pole low-pass at the start; 0: off
    float lowpassEnd = 0;       // Hz of the low-pass at the end (a sweep); 0: same as the start
    float highpass = 0;         // Hz of a one-pole high-pass; 0: off
    int lowpassPoles = 1;       // 1 or 2: how steeply the low-pass cuts (6 or 12 dB an octave)
    int maxVoices = 3;          // voices of this effect that may sound at once
    float minInterval = 0.05f;  // seconds between two starts of this effect; a start sooner is dropped
    float pitchSpread = 0;      // each start's pitch varies by up to this fraction either way
    float gainSpread = 0;       // each start's gain is lowered by up to this fraction

    static void DescribeFields(FieldList<ClipDesc>& f);

    // False with the offending key (a JSON pointer like "/release") and what is wrong when the
    // numbers cannot make a clip.
    bool Validate(std::string& pointer, std::string& message) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Waveform, {"Sine", 0}, {"Square", 1}, {"Triangle", 2}, {"Saw", 3}, {"Noise", 4})
