#pragma once
// 128-bit identifier. New ones come from the engine context's guid generator, never from the
// game's random generator, so making a guid never shifts the game's draws.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct Guid {
    uint64_t hi = 0, lo = 0;

    static Guid Empty() { return {}; }
    // A fresh guid from the current engine context.
    static Guid NewGuid();

    bool isEmpty() const { return hi == 0 && lo == 0; }
    std::string ToString() const;
    auto operator<=>(const Guid&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::Guid> {
    size_t operator()(const engine::Guid& g) const noexcept {
        return std::hash<uint64_t>()(g.hi * 31u ^ g.lo);
    }
};
