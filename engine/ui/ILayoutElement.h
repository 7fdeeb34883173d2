#pragma once
// A UI component that places rectangles or updates its visuals from its fields before the
// canvas is hit-tested and drawn (layouts, slider fills). The canvas calls it parents first.
namespace engine {

class ILayoutElement {
  public:
    virtual ~ILayoutElement() = default;
    virtual void ApplyLayout() = 0;
};

}  // namespace engine
