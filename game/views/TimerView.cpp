/*
 * Writes a time to the label in the shared timer format, and does nothing when the label is
 * absent.
 */
#include "game/views/TimerView.h"

#include "engine/scene/ComponentRegistry.h"
#include "kit/Utils/TimeUtil.h"

void TimerView::DescribeFields(engine::FieldList<TimerView>& f) {
    f.Add("_timerText", &TimerView::_timerText);
}

void TimerView::SetTime(int time) {
    if (auto* t = _timerText.get()) t->text = Tessel::Scripts::Utils::TimeUtil::ToTimerText(time);
}
