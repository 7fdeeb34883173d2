#pragma once
// Easing curves as pure functions of normalised time. Every curve maps 0 to 0 and 1 to 1; the
// elastic and back curves leave [0, 1] in between (they overshoot), the others stay inside it.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce
};

// The eased value of `t`; `t` is clamped to [0, 1] first.
float EaseValue(Ease ease, float t);

}  // namespace engine
