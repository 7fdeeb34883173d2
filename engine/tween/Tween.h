#pragma once
// A handle to a running tween: cheap to copy, empty by default. Tweens are made by the
// functions in Tweens.h, play at once, and are first advanced in the tween phase of the frame
// in which they were made (one made inside the tween phase itself, by a tween's callback, is
// first advanced in the next frame). A tween that targets a transform is linked to its scene
// object and is killed silently once that object is destroyed or marked for destruction.
//
//   _tweener = Tweens::Scale(body, Vector3{s, s, s}, 1.0f);
//   _tweener.SetEase(Ease::OutElastic).OnComplete([this] { ... });
//   ...
//   co_await _tweener.WaitForCompletion();
#include <functional>
#include <memory>

#include "engine/loop/StepRoutine.h"
#include "engine/tween/Easing.h"

namespace engine {

class SceneObject;
namespace detail {
class TweenCore;
}

class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease e);                       // default Ease::OutQuad (shakes: Linear, sequences: Linear)
    Tween& SetDelay(float seconds);               // before play begins; start values are taken after it
    Tween& SetUnscaled(bool unscaled);            // advance by unscaled time
    Tween& SetLink(SceneObject* obj);             // killed silently (no callbacks) once obj is destroyed
    Tween& OnUpdate(std::function<void()> fn);    // after each applied value, the last included
    Tween& OnComplete(std::function<void()> fn);  // once, after the last value

    // complete=false: stops where it stands and fires nothing. complete=true: jumps to the
    // end (applying the end value and firing OnUpdate and OnComplete). Killing a sequence kills
    // its members too.
    void Kill(bool complete = false);

    bool IsActive() const;    // not yet killed or completed
    bool IsComplete() const;  // played to its end (a kill without completing never counts)
    float Elapsed() const;    // play time so far, delay excluded
    float Duration() const;   // play time, delay excluded (a sequence: its whole length)

    // co_await tween.WaitForCompletion(); ends when the tween has completed or been killed
    // (an empty handle ends at once).
    WaitUntil WaitForCompletion() const;

    explicit operator bool() const { return static_cast<bool>(core_); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

  protected:
    std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace engine
