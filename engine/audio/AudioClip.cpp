/*
 * Turns a sound description into finished samples. Each sample starts as an oscillator or noise
 * value, passes the optional lowpass and then the optional highpass, and is shaped by the
 * envelope. Once the loudest sample is known the whole clip is scaled to the requested volume, and
 * the block peaks are taken last because they must describe the scaled samples. Phase, noise and
 * filter state are locals, so one render leaves nothing behind for the next.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level of the envelope at time t of a clip of the given length.
double Envelope(const ClipDesc& d, double t, double length) {
    if (t < d.attack) return d.attack > 0 ? t / d.attack : 1.0;
    t -= d.attack;
    double level = d.sustain;
    // Falls in a straight line from 1 to the sustain level: with sustain 0.5 and decay 0.1, the
    // level 0.05 s after the attack is 0.75.
    if (t < d.decay) level = 1.0 + (d.sustain - 1.0) * (t / d.decay);
    double releaseStart = length - d.release;
    double now = t + d.attack;
    // The release multiplies the level reached so far, so one that starts during the decay fades
    // from there without a jump.
    if (now >= releaseStart && d.release > 0) level *= std::max(0.0, (length - now) / d.release);
    return level;
}

// The frequency at a point (0..1) of an exponential sweep from a to b; b = 0 holds a.
double Sweep(double a, double b, double u) {
    // Equal steps of u give equal ratios: a sweep from 400 to 100 passes 200 at u = 0.5.
    return b > 0 ? a * std::pow(b / a, u) : a;
}

// One-pole coefficient for a cutoff: y += k (x - y).
double OnePole(double hz, int sampleRate) {
    return 1.0 - std::exp(-kTwoPi * hz / sampleRate);
}

}  // namespace

std::shared_ptr<AudioClip> RenderClip(const ClipDesc& d, int sampleRate, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = sampleRate;
    clip->maxVoices = d.maxVoices;
    clip->minInterval = d.minInterval;
    clip->pitchSpread = d.pitchSpread;
    clip->gainSpread = d.gainSpread;
    const size_t n = std::max<size_t>(1, static_cast<size_t>(std::lround(d.duration * sampleRate)));
    // Taken from the rounded sample count rather than the duration, so the release runs out where
    // the samples do.
    const double length = static_cast<double>(n) / sampleRate;
    clip->samples.resize(n);

    double phase = 0;              // in cycles
    uint32_t noise = 0x9E3779B9u;  // fixed seed: the same clip on every run
    double low = 0, low2 = 0, highIn = 0, highOut = 0;
    const double highK = d.highpass > 0 ? std::exp(-kTwoPi * d.highpass / sampleRate) : 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double u = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        double x = 0;
        if (d.wave == Waveform::Noise) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits, divided by 2^23 and shifted down, give values from -1 up to just
            // below 1.
            x = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
        } else {
            double p = phase - std::floor(phase);
            switch (d.wave) {
                case Waveform::Sine:
                    x = std::sin(kTwoPi * p);
                    break;
                case Waveform::Square:
                    x = p < 0.5 ? 1.0 : -1.0;
                    break;
                case Waveform::Triangle:
                    x = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
                    break;
                case Waveform::Saw:
                    x = 2 * p - 1;
                    break;
                case Waveform::Noise:
                    break;
            }
            // Adding up the phase keeps the waveform continuous while the frequency sweeps; time
            // multiplied by the current frequency would not.
            phase += Sweep(d.frequency, d.frequencyEnd, u) / sampleRate;
        }
        if (d.lowpass > 0) {
            const double k = OnePole(Sweep(d.lowpass, d.lowpassEnd, u), sampleRate);
            low += k * (x - low);
            x = low;
            if (d.lowpassPoles == 2) {
                low2 += k * (x - low2);
                x = low2;
            }
        }
        if (d.highpass > 0) {
            // y[n] = k (y[n-1] + x[n] - x[n-1])
            highOut = highK * (highOut + x - highIn);
            highIn = x;
            x = highOut;
        }
        clip->samples[i] = static_cast<float>(x * Envelope(d, t, length));
    }

    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    const float scale = peak > 0 ? d.volume / peak : 0.0f;
    // The clamp catches float rounding in the product, which could otherwise land just above the
    // volume.
    for (float& s : clip->samples) s = std::clamp(s * scale, -d.volume, d.volume);
    clip->peak = peak > 0 ? d.volume : 0.0f;

    // The count rounds up so that a partial last block gets an entry. The backward pass below then
    // turns peaks of 0.2, 0.9, 0.1 into 0.9, 0.9, 0.1.
    clip->blockPeaks.assign((n + AudioClip::kLevelBlock - 1) / AudioClip::kLevelBlock, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float& b = clip->blockPeaks[i / AudioClip::kLevelBlock];
        b = std::max(b, std::fabs(clip->samples[i]));
    }
    // A voice's level from a position on is the loudest block still ahead of it.
    for (size_t b = clip->blockPeaks.size(); b-- > 1;)
        clip->blockPeaks[b - 1] = std::max(clip->blockPeaks[b - 1], clip->blockPeaks[b]);
    return clip;
}

}  // namespace engine
