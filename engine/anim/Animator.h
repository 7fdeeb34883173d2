#pragma once
// An animation state machine on a scene object: layers of states, each playing a clip at a
// speed. Play switches a layer to a state; CrossFadeInFixedTime blends into one over a fixed
// time. Requests take effect at the next evaluation: the frame's own (after the tweens, driven
// by AnimatorSystem) or an explicit Update(0). An evaluation first advances what plays, then
// applies the requests, so a transition that a request starts is in progress (visible through
// the next-state queries) until the following evaluation at least.
//
// Root motion: with applyRootMotion on, the clip curves of the base layer (layer 0) move the
// object: each evaluation adds the curves' change since the last one to the local position
// (turned by the object's local rotation) and to the local rotation. During a cross-fade the two
// states' changes are blended by the transition's progress. With it off the curves are ignored.
//
// Authored in data as {"type": "Animator", "clips": [...], "layers": [...], "applyRootMotion": false}
// (see AnimationClip.h and AnimatorLayer.h).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorLayer.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
  public:
    using Component::Update;

    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;
    bool applyRootMotion = false;
    float speed = 1;  // multiplies every state's speed

    static int StringToHash(const std::string& name);
    static constexpr float kDefaultTime = -std::numeric_limits<float>::infinity();

    // `layer` -1: the first layer that has the state. `normalizedTime` default: a state that
    // already plays (and is not being left) goes on where it is, any other starts from 0.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kDefaultTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kDefaultTime);
    // Blends from what the layer plays into the state over `fixedTransitionDuration` seconds;
    // the state starts at `fixedTimeOffset` seconds.
    void CrossFadeInFixedTime(const std::string& stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);
    void CrossFadeInFixedTime(int stateNameHash, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);
    // Evaluates at once: advances by deltaTime, then applies the pending requests.
    void Update(float deltaTime);

    int layerCount() const { return static_cast<int>(layers.size()); }
    // The state the layer plays (during a transition: the one being left). Out-of-range layers
    // report an empty state (hash 0).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    // The transition's target, or an empty state when there is no transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    bool IsInTransition(int layer);
    // A request made since the last evaluation still waits to be applied.
    bool HasPendingRequest(int layer) const;
    // The clips of the current state, and of the transition target (empty without a transition).
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer);
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer);
    const AnimationClip* FindClip(const std::string& name) const;

    // Rebuilds the state tables after `clips` or `layers` were changed (every layer goes back
    // to its default state). Done by itself on first use.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct StateRef {
        const AnimatorState* def = nullptr;
        const AnimationClip* clip = nullptr;
        int fullPathHash = 0;
        int shortNameHash = 0;
    };
    struct Request {
        enum class Kind { None, Play, CrossFade } kind = Kind::None;
        int state = -1;
        float normalizedTime = kDefaultTime;
        float duration = 0;
        float offset = 0;
    };
    struct LayerRun {
        std::vector<StateRef> states;
        int current = -1;
        float currentTime = 0;  // seconds into the clip
        int next = -1;
        float nextTime = 0;
        float transitionDuration = 0;
        float transitionElapsed = 0;
        Request pending;
    };

    void EnsureBound();
    bool FindState(const std::string& name, int hash, int& layer, int& state) const;
    void Enqueue(const std::string& name, int hash, int layer, Request r);
    float StateSpeed(const LayerRun& run, int state) const;
    AnimatorStateInfo Info(const LayerRun& run, int state, float time) const;
    void ApplyRootMotion(const LayerRun& run, int state, float from, float to, Vector3& dp,
                         Quaternion& dq) const;

    std::vector<LayerRun> runs_;
    bool bound_ = false;
};

}  // namespace engine
