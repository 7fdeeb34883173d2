#pragma once
// The one shared random generator of the game. Whole-number ranges exclude their upper end;
// float ranges include it. The draws are our own arithmetic on a 64-bit generator, so a seed
// gives the same sequence on every standard library.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // Uniform whole number in [min, max); returns min when max <= min.
    int Range(int min, int max);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform float in [0, 1].
    float value();
    // Raw 64 bits (for the guid generator and the like).
    uint64_t NextU64();

  private:
    uint64_t seed_ = 1;
    uint64_t s_[2] = {0, 0};
};

}  // namespace engine
