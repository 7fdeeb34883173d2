/*
 * Raycast turns each new press into a digit and slides it into a window of the last taps, which it
 * compares with the code. SetPassword and Awake size that window, so one of them must run before
 * taps count.
 */
#include "diagnostics/HiddenCommand.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace Marlow {

void HiddenCommand::DescribeFields(engine::FieldList<HiddenCommand>& f) {
    f.Add("myCamera", &HiddenCommand::myCamera);
    f.Add("password", &HiddenCommand::password);
}

bool HiddenCommand::IsValidCode(const std::string& code) {
    if (code.empty()) return false;
    for (char c : code)
        if (c < '1' || c > '9') return false;
    return true;
}

bool HiddenCommand::SetPassword(const std::string& code) {
    if (!IsValidCode(code)) return false;
    password = code;
    // Blanks match no digit, so a full set of new taps is needed.
    word.assign(password.size(), ' ');
    return true;
}

void HiddenCommand::Awake() {
    word.assign(password.size(), ' ');
    if (!IsValidCode(password))
        context().log.Error("[HiddenCommand] " + sceneObject().name() +
                            ": password must be one or more digits 1 to 9; the code can never match");
}

engine::Camera* HiddenCommand::eventCamera() const {
    return myCamera.get();
}

void HiddenCommand::Raycast(const engine::PointerEventData& eventData,
                            std::vector<engine::UiRaycastResult>&) {
    if (!down && eventData.eligibleForClick && !word.empty()) {
        const auto& screen = context().screen;
        // At 900 x 900, a tap at (500, 700) gives column 1, row 2, digit 8. Floor sends a slightly
        // negative position to -1, which is rejected below.
        const int col =
            static_cast<int>(std::floor(eventData.position.x * 3.0f / static_cast<float>(screen.width)));
        const int row =
            static_cast<int>(std::floor(eventData.position.y * 3.0f / static_cast<float>(screen.height)));
        if (col >= 0 && col <= 2 && row >= 0 && row <= 2) {
            word.erase(0, 1);
            word.push_back(static_cast<char>('1' + col + 3 * row));
            if (word == password && _onMatch) _onMatch();
        }
    }
    // Recorded on every call, so a held press counts once.
    down = eventData.eligibleForClick;
}

}  // namespace Marlow
