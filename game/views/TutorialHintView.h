#pragma once
// The first-level hint: a hand that shows the pull of a slingshot over "Drag to shoot", and a
// line telling that gates grow the ball. It fades in when a level starts until the user has
// taken a first shot, and fades out for good with that shot.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/UiRect.h"
#include "engine/ui/CanvasGroup.h"

class TutorialHintView : public engine::Component {
    ENGINE_COMPONENT(TutorialHintView)
  public:
    engine::Ref<engine::CanvasGroup> _group;
    engine::Ref<engine::UiRect> _hand;
    float _pullDistance = 90;  // layout units the hand travels down and back
    float _fadeSeconds = 0.3f;

    // Shows the hint unless the first shot has been taken.
    void Show();
    // Hides it for the rest of the level; it comes back at the next Show.
    void Hide();
    // The user has taken a shot: the hint goes and never comes back.
    void OnShot();

    bool shown() const { return _wanted; }
    bool done() const { return _done; }
    float alpha() const;

    void Awake() override;
    void Update() override;

  private:
    bool _wanted = false;
    bool _done = false;
    float _clock = 0;
    engine::Vector2 _handHome;
};
