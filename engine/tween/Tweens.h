#pragma once
// Makers of tweens. Each tween plays at once in the current engine context (see Tween.h).
#include <functional>

#include "engine/core/Vector.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class Random;

namespace Tweens {

// Calls onValue with the eased value between from and to on every update.
Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
// Local scale, from its value when the tween starts to `to`.
Tween Scale(Transform& target, Vector3 to, float duration);
// Local position, from its value when the tween starts to `to`.
Tween LocalMove(Transform& target, Vector3 to, float duration);
// Jolts the local position around its value at the start and ends exactly there. About
// `vibrato` jolts per second (at least one); each jolt heads roughly opposite to the last one,
// turned by up to `randomness` degrees, and reaches `strength` scaled per axis (fading out
// towards the end when fadeOut). `snapping` rounds the position to whole units. The directions
// are drawn from the context's shared random generator when the shake starts, or from `draws`
// when given (a shake that is feedback only takes the effects' generator). Ease: Linear.
Tween ShakePosition(Transform& target, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true,
                    Random* draws = nullptr);
Sequence NewSequence();

}  // namespace Tweens
}  // namespace engine
