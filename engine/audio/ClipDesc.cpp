/*
 * Names the keys of a sound effect's data file and checks that the numbers read from it can make a
 * clip. DescribeFields ties each key to its member, and Validate tests the filled-in struct,
 * stopping at the first value out of range. CompileSong in Music.cpp runs the same check on each
 * instrument's sound and puts its own path in front of the pointer.
 */
#include "engine/audio/ClipDesc.h"

#include <cmath>

namespace engine {

// Validate spells the same keys again in its pointers, so a renamed key has to change in both
// places.
void ClipDesc::DescribeFields(FieldList<ClipDesc>& f) {
    f.Add("wave", &ClipDesc::wave);
    f.Add("duration", &ClipDesc::duration);
    f.Add("frequency", &ClipDesc::frequency);
    f.Add("frequencyEnd", &ClipDesc::frequencyEnd);
    f.Add("attack", &ClipDesc::attack);
    f.Add("decay", &ClipDesc::decay);
    f.Add("sustain", &ClipDesc::sustain);
    f.Add("release", &ClipDesc::release);
    f.Add("volume", &ClipDesc::volume);
    f.Add("lowpass", &ClipDesc::lowpass);
    f.Add("lowpassEnd", &ClipDesc::lowpassEnd);
    f.Add("highpass", &ClipDesc::highpass);
    f.Add("maxVoices", &ClipDesc::maxVoices);
    f.Add("minInterval", &ClipDesc::minInterval);
    f.Add("lowpassPoles", &ClipDesc::lowpassPoles);
    f.Add("pitchSpread", &ClipDesc::pitchSpread);
    f.Add("gainSpread", &ClipDesc::gainSpread);
}

namespace {
// Both ends are allowed. NaN and infinity fail.
bool Within(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}
}  // namespace

// Pointer and message are written only on failure; on success they keep what they held.
bool ClipDesc::Validate(std::string& pointer, std::string& message) const {
    auto fail = [&](const char* key, std::string what) {
        pointer = std::string("/") + key;
        message = std::move(what);
        return false;
    };
    if (!Within(duration, 0.001f, 10)) return fail("duration", "must be from 0.001 to 10 seconds");
    if (wave != Waveform::Noise && !Within(frequency, 1, 20000))
        return fail("frequency", "must be from 1 to 20000 Hz");
    // Zero is tested first because it means "off" yet lies outside the range.
    if (frequencyEnd != 0 && !Within(frequencyEnd, 1, 20000))
        return fail("frequencyEnd", "must be 0 (no sweep) or from 1 to 20000 Hz");
    if (!Within(attack, 0, 10)) return fail("attack", "must be from 0 to 10 seconds");
    if (!Within(decay, 0, 10)) return fail("decay", "must be from 0 to 10 seconds");
    if (!Within(release, 0, 10)) return fail("release", "must be from 0 to 10 seconds");
    // The three parts are known to be finite and not negative by now. The small tolerance lets
    // float rounding pass when they fill the clip exactly. The defaults add up to 0.155 s of 0.2
    // s, which leaves 0.045 s at the sustain level.
    if (attack + decay + release > duration + 1e-6f)
        return fail("release", "attack + decay + release (" + std::to_string(attack + decay + release) +
                                   " s) is longer than the duration (" + std::to_string(duration) + " s)");
    if (!Within(sustain, 0, 1)) return fail("sustain", "must be from 0 to 1");
    if (!Within(volume, 0, 1)) return fail("volume", "must be from 0 to 1 (a louder clip would clip)");
    if (lowpass != 0 && !Within(lowpass, 10, 20000))
        return fail("lowpass", "must be 0 (off) or from 10 to 20000 Hz");
    if (lowpassEnd != 0 && !Within(lowpassEnd, 10, 20000))
        return fail("lowpassEnd", "must be 0 or from 10 to 20000 Hz");
    if (lowpassEnd != 0 && lowpass == 0) return fail("lowpassEnd", "needs a lowpass to sweep from");
    if (highpass != 0 && !Within(highpass, 10, 20000))
        return fail("highpass", "must be 0 (off) or from 10 to 20000 Hz");
    if (maxVoices < 1 || maxVoices > 64) return fail("maxVoices", "must be from 1 to 64");
    if (!Within(minInterval, 0, 10)) return fail("minInterval", "must be from 0 to 10 seconds");
    if (lowpassPoles != 1 && lowpassPoles != 2) return fail("lowpassPoles", "must be 1 or 2");
    // At the limit of 0.5 the pitch factor still stays at half or more.
    if (!Within(pitchSpread, 0, 0.5f)) return fail("pitchSpread", "must be from 0 to 0.5");
    if (!Within(gainSpread, 0, 0.9f)) return fail("gainSpread", "must be from 0 to 0.9");
    return true;
}

}  // namespace engine
