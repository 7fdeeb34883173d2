/*
 * Plain value type that stores a corner and a size and derives the other edges on request, so
 * changing x or y moves the whole rectangle.
 */
#pragma once
// Axis-aligned 2D rectangle: position of its minimum corner and its size.
#include "engine/core/Vector.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Half-open: a 10 by 10 rectangle at the origin contains (0, 0) but not (10, 5), so rectangles
    // sharing an edge never both claim a point. Zero or negative sizes contain nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
