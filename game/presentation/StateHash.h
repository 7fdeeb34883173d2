#pragma once
// A 64-bit fingerprint of the game's state at one moment (FNV-1a over exact bits): every ball's
// position, velocity and angular velocity and every player's value; and one of the painted
// ground counted per player. Two runs whose hashes agree played the same up to that moment,
// bit for bit; replays carry them to find the first frame where a playback leaves the recorded
// game.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Vector.h"

class StateHash {
  public:
    void Add(uint64_t bits, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash_ ^= (bits >> (8 * i)) & 0xff;
            hash_ *= 1099511628211ull;
        }
    }
    void Add(int v) { Add(static_cast<uint32_t>(v), 4); }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits, 4);
    }
    void Add(const engine::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 1469598103934665603ull;
};

// The game's latest fingerprints: `count` goes up by one with each new pair (0: none yet).
// `hash` is the simulation's (balls and values), `paintHash` the painted samples'.
struct StateCheck {
    int count = 0;
    uint64_t hash = 0;
    uint64_t paintHash = 0;
};
