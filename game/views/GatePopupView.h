#pragma once
// Pop-ups of passed gates: the operation a ball just took ("×2", "−5") springs up over the ball
// in its player's colour, rises and fades. Each pop-up is a copy of the pop-up template (a
// canvas group over a backing, a shadow label and a label), made when the view wakes and
// reused. The backing hugs the text, and the text's colour is lifted as far as it takes to read
// on it (TextContrast), over light floor and dark walls alike.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/rules/ArithmeticRule.h"

class LabelLayout;

class GatePopupView : public engine::Component {
    ENGINE_COMPONENT(GatePopupView)
  public:
    engine::Ref<engine::CanvasGroup> _popupTemplate;
    float _seconds = 0.9f;  // life of one pop-up
    float _rise = 90;       // layout units it climbs
    float _lift = 110;      // start height above the ball's screen point (over its label)
    int _poolSize = 10;     // pop-ups made at once; more at a time take over the oldest
    float _paddingX = 12;   // layout units of backing round the text
    float _paddingY = 2;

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
    // Moves the live pop-ups, newest last, to where `layout` finds room for them (each kept
    // clear of what the layout already holds, the ones before it included) until Update places
    // them again the next frame.
    void KeepApart(LabelLayout& layout);
    // What each live pop-up covers on the screen now, pixels, oldest first.
    std::vector<engine::Rect> liveRects() const;
    // The colour the pop-ups' text is drawn in for `color`.
    engine::Color ShownColor(engine::Color color) const;

    void Awake() override;
    void Update() override;

  private:
    struct Popup {
        engine::Ref<engine::CanvasGroup> group;
        engine::Ref<engine::TextLabel> text;
        engine::Ref<engine::TextLabel> shadow;
        engine::Ref<engine::Image> backing;
        float baseSize = 56;
        float age = 0;
        engine::Vector2 point;
        bool live = false;
    };
    void Place(Popup& p);
    Popup* Make();
    engine::Rect Covered(const Popup& p) const;

    std::vector<Popup> _popups;
};
