#pragma once
// A tween made of other tweens placed on one timeline. A member is driven by its sequence only
// (the tween manager no longer advances it), by the sequence's time: it starts when that time
// reaches its start and receives its own ease, delay and callbacks as a lone tween would.
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
  public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

    Sequence& Append(Tween t);  // starts when everything before it has ended
    Sequence& Join(Tween t);    // starts with the previously appended/joined member
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
};

}  // namespace engine
