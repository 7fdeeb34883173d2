#include "kit/Views/Ui/FadeView.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/loop/StepRoutineBody.h"
#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views::Ui {

void FadeView::DescribeFields(engine::FieldList<FadeView>& f) {
    f.Add("_root", &FadeView::_root).Add("_canvasGroup", &FadeView::_canvasGroup);
}

void FadeView::SetActive(bool active) {
    if (auto* r = _root.get()) r->SetActive(active);
}

void FadeView::SetAlpha(float alpha) {
    if (auto* g = _canvasGroup.get()) g->alpha = alpha;
}

engine::StepRoutine FadeView::CoFade(bool active, float duration) {
    float start = std::clamp(_canvasGroup ? _canvasGroup->alpha : 0.0f, 0.0f, 1.0f);
    float target = active ? 1.0f : 0.0f;
    SetActive(true);
    SetAlpha(start);
    if (duration > 0) {
        float time = 0;
        float rate = (target - start) / duration;
        while (time <= duration) {
            time += context().time.deltaTime;
            SetAlpha(start + time * rate);
            co_await engine::NextFrame{};
        }
    }
    SetAlpha(target);
    if (!active) SetActive(false);
}

}  // namespace Tessel::Scripts::Views::Ui
