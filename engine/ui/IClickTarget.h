#pragma once
// Receives a button's click when the button's data names this component's object among its
// click targets (see Button).
namespace engine {

class IClickTarget {
  public:
    virtual ~IClickTarget() = default;
    virtual void OnButtonClick() = 0;
};

}  // namespace engine
