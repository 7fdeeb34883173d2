/*
 * Holds a label reference but no clock, so the caller must pass each new time.
 */
#pragma once
// The level's countdown as "mm:ss".
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/TextLabel.h"

class TimerView : public engine::Component {
    ENGINE_COMPONENT(TimerView)
  public:
    void SetTime(int time);

  private:
    engine::Ref<engine::TextLabel> _timerText;
};
