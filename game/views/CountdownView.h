#pragma once
// The last seconds of a level, large in the middle of the screen: each of "3", "2", "1" springs
// up, then fades before the next. Hidden otherwise. Calm (reduced motion) it appears and fades
// without the spring.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"

class CountdownView : public engine::Component {
    ENGINE_COMPONENT(CountdownView)
  public:
    engine::Ref<engine::CanvasGroup> _group;
    engine::Ref<engine::TextLabel> _text;
    engine::Ref<engine::TextLabel> _shadow;  // a dark copy under the number, so it reads on any ground
    int _from = 3;                           // the first second shown
    float _spring = 1.6f;                    // the number's size at its start, against its size at rest
    float _springSeconds = 0.25f;
    float _showSeconds = 0.85f;  // then it has faded out

    // The timer shows this many whole seconds.
    void ShowSeconds(int seconds);
    void Hide();
    void SetCalm(bool calm) { _calm = calm; }
    // The second shown now, 0 when hidden.
    int shown() const { return _shown; }

    void Awake() override;
    void Update() override;

  private:
    int _shown = 0;
    float _age = 0;
    float _baseSize = 0;
    float _shadowBaseSize = 0;
    bool _calm = false;
};
