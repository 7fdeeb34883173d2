#pragma once
// Pop-ups of passed gates: the operation a ball just took ("×2", "−5") springs up over the ball
// in its player's colour, rises and fades. Each pop-up is a copy of the pop-up template (a
// canvas group over a shadow label and a label), made when the view wakes and reused.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/ArithmeticRule.h"

class GatePopupView : public engine::Component {
    ENGINE_COMPONENT(GatePopupView)
  public:
    engine::Ref<engine::CanvasGroup> _popupTemplate;
    float _seconds = 0.9f;  // life of one pop-up
    float _rise = 90;       // layout units it climbs
    float _lift = 110;      // start height above the ball's screen point (over its label)
    int _poolSize = 10;     // pop-ups made at once; more at a time take over the oldest

    // The text of a gate's operation for the pop-up: its sign (a true minus for subtraction)
    // and the operand.
    static std::string OperationText(ArithmeticRule::Operation op, int value);
    // A pop-up of `text` in `color` over the screen point `screenPoint` (pixels).
    void Pop(const std::string& text, engine::Color color, engine::Vector2 screenPoint);
    // Pop-ups still showing.
    int liveCount() const;
    // The text of every live pop-up, oldest first.
    std::vector<std::string> liveTexts() const;
    void Clear();

    void Awake() override;
    void Update() override;

  private:
    struct Popup {
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::TextLabel> text;
        engine::Ref<engine::TextLabel> shadow;
        float baseSize = 56;
        float age = 0;
        engine::Vector2 point;
        bool live = false;
    };
    void Place(Popup& p);
    Popup* Make();

    std::vector<Popup> _popups;
};
