/*
 * Builds changed copies of vectors: one component replaced, one shifted, or all scaled separately.
 * Arguments come in by value, so the caller's vector stays as it was and the result has to be
 * used.
 */
#pragma once
// Pure helpers that derive a new vector from `self`.
#include "engine/core/Vector.h"

namespace Tessel::Scripts::Extensions {

class VectorExtensions {
  public:
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    static Vector3 SetX(Vector3 self, float value) { return {value, self.y, self.z}; }
    static Vector3 SetY(Vector3 self, float value) { return {self.x, value, self.z}; }
    static Vector3 SetZ(Vector3 self, float value) { return {self.x, self.y, value}; }
    static Vector3 AddX(Vector3 self, float value) { return {self.x + value, self.y, self.z}; }
    static Vector3 AddY(Vector3 self, float value) { return {self.x, self.y + value, self.z}; }
    static Vector3 AddZ(Vector3 self, float value) { return {self.x, self.y, self.z + value}; }
    // The type of the first argument picks between these and the Vector3 versions of the same
    // name.
    static Vector2 AddX(Vector2 self, float value) { return {self.x + value, self.y}; }
    static Vector2 AddY(Vector2 self, float value) { return {self.x, self.y + value}; }
    // The horizontal part from `value`, the height of `self`.
    static Vector3 SetXZ(Vector3 self, Vector3 value) { return {value.x, self.y, value.z}; }
    static Vector3 Mull(Vector3 self, float x, float y, float z) {
        return {self.x * x, self.y * y, self.z * z};
    }
    // Multiplies component by component and is neither a dot nor a cross product: (1, 2, 3) with
    // (2, 0, -1) gives (2, 0, -3).
    static Vector3 Mull(Vector3 self, Vector3 other) {
        return {self.x * other.x, self.y * other.y, self.z * other.z};
    }
};

}  // namespace Tessel::Scripts::Extensions
