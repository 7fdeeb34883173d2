#pragma once
// Watches the taps on the screen for a secret code. The screen is a 3 x 3 keypad grid (1 at the
// bottom left, 9 at the top right); when the last taps spell `password`, onMatch runs. It sits
// in the UI event system as a raycaster that never reports a hit, so it blocks nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/UiRaycaster.h"

namespace Marlow {

class HiddenCommand : public engine::UiRaycaster {
    ENGINE_COMPONENT(HiddenCommand)
  public:
    engine::Ref<engine::Camera> myCamera;
    std::string password;  // digits 1 to 9, at least one
    std::string word;      // the last taps, as long as password
    bool down = false;     // the previous call saw the pointer eligible for a click

    void SetOnMatch(std::function<void()> onMatch) { _onMatch = std::move(onMatch); }
    // Replaces the code and forgets the taps so far. False (nothing changed) unless `code` is
    // digits 1 to 9, at least one.
    bool SetPassword(const std::string& code);
    static bool IsValidCode(const std::string& code);

    void Awake() override;
    void Raycast(const engine::PointerEventData& eventData,
                 std::vector<engine::UiRaycastResult>& resultAppendList) override;
    engine::Camera* eventCamera() const override;

  private:
    std::function<void()> _onMatch;
};

}  // namespace Marlow
