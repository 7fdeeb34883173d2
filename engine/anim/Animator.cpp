/*
 * Plays the states of each layer, cross-fades between them and moves the object by the clips' root
 * motion. Rebind resolves the authored layers into one run per layer; the playing and query calls
 * bind on first use. Play and CrossFadeInFixedTime only leave a request in the layer's run, and
 * the next Update first advances what is playing and then applies that request. The queries read
 * the same runs, so between a request and the next Update they still describe the old state.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void Animator::DescribeFields(FieldList<Animator>& f) {
    f.Add("clips", &Animator::clips);
    f.Add("layers", &Animator::layers);
    f.Add("applyRootMotion", &Animator::applyRootMotion);
    f.Add("speed", &Animator::speed);
}

void AnimatorState::DescribeFields(FieldList<AnimatorState>& f) {
    f.Add("name", &AnimatorState::name);
    f.Add("clip", &AnimatorState::clip);
    f.Add("speed", &AnimatorState::speed);
}

void AnimatorLayer::DescribeFields(FieldList<AnimatorLayer>& f) {
    f.Add("name", &AnimatorLayer::name);
    f.Add("defaultState", &AnimatorLayer::defaultState);
    f.Add("states", &AnimatorLayer::states);
}

// Accepts the state's own name or its path with the layer, such as "Jump" or "Base.Jump".
bool AnimatorStateInfo::IsName(const std::string& name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

int Animator::StringToHash(const std::string& name) {
    // 32-bit FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    // Bytes are taken unsigned, so that non-ASCII names hash alike whether char is signed or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // The upper half of the range comes out negative: "a" hashes to 0xE40C292C, which is
    // -468965076. A negative hash is therefore a valid one.
    return static_cast<int>(h);
}

void Animator::OnEnable() {
    context().animators().Add(this);
}

void Animator::OnDisable() {
    context().animators().Remove(this);
}

const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Starts every layer afresh: running times, transitions and pending requests are dropped. The runs
// keep pointers into `layers` and `clips`, so after either vector is changed this must be called
// again before the runs are used.
void Animator::Rebind() {
    bound_ = true;
    runs_.assign(layers.size(), LayerRun{});
    for (size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        LayerRun& run = runs_[l];
        for (auto& s : layer.states) {
            StateRef ref;
            ref.def = &s;
            ref.fullPathHash = StringToHash(layer.name + "." + s.name);
            ref.shortNameHash = StringToHash(s.name);
            if (!s.clip.empty()) {
                ref.clip = FindClip(s.clip);
                if (!ref.clip)
                    context().log.Error("Animator on '" + sceneObject().name() + "': state '" + s.name +
                                        "' names a clip '" + s.clip + "' that the animator does not have");
            }
            // Added even when its clip is missing, because indices into run.states must match
            // those in layer.states.
            run.states.push_back(ref);
        }
        if (run.states.empty()) continue;
        // The first state is the fallback when no state has the default name. Among states of the
        // same name the last one becomes the default.
        run.current = 0;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == layer.defaultState) run.current = static_cast<int>(i);
    }
}

// Lets a state be requested or queried before the first Update.
void Animator::EnsureBound() {
    if (!bound_) Rebind();
}

// A negative layer searches all layers in order, and the first match wins. `layer` and `state` are
// written only on success, so the caller can still report the layer it asked for. An empty name
// selects by hash, which may be of the short name or the full path; a given name is compared with
// the short name only.
bool Animator::FindState(const std::string& name, int hash, int& layer, int& state) const {
    auto match = [&](const StateRef& s) {
        return name.empty() ? (s.fullPathHash == hash || s.shortNameHash == hash) : s.def->name == name;
    };
    int from = layer < 0 ? 0 : layer, to = layer < 0 ? static_cast<int>(runs_.size()) - 1 : layer;
    for (int l = from; l <= to && l < static_cast<int>(runs_.size()); ++l)
        for (size_t i = 0; i < runs_[l].states.size(); ++i)
            if (match(runs_[l].states[i])) {
                layer = l;
                state = static_cast<int>(i);
                return true;
            }
    return false;
}

void Animator::Enqueue(const std::string& name, int hash, int layer, Request r) {
    EnsureBound();
    // Only the upper bound is tested here, since a negative layer means a search through all of
    // them.
    if (layer >= static_cast<int>(runs_.size())) {
        context().log.Error("Animator on '" + sceneObject().name() + "': no layer " + std::to_string(layer));
        return;
    }
    int state = -1;
    if (!FindState(name, hash, layer, state)) {
        std::string what = name.empty() ? "with hash " + std::to_string(hash) : "'" + name + "'";
        context().log.Error("Animator on '" + sceneObject().name() + "': no state " + what +
                            (layer < 0 ? std::string() : " in layer " + std::to_string(layer)));
        return;
    }
    r.state = state;
    runs_[layer].pending = r;  // a later request replaces an earlier one of the same frame
}

// The state index stays -1 until Enqueue has found the state.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    Enqueue(stateName, 0, layer, Request{Request::Kind::Play, -1, normalizedTime, 0, 0});
}
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    Enqueue("", stateNameHash, layer, Request{Request::Kind::Play, -1, normalizedTime, 0, 0});
}
// The offset is a start time in seconds, not a fraction of the clip as in Play. A negative
// duration counts as 0.
void Animator::CrossFadeInFixedTime(const std::string& stateName, float duration, int layer, float offset) {
    Enqueue(stateName, 0, layer, Request{Request::Kind::CrossFade, -1, 0, std::max(0.0f, duration), offset});
}
void Animator::CrossFadeInFixedTime(int stateNameHash, float duration, int layer, float offset) {
    Enqueue("", stateNameHash, layer,
            Request{Request::Kind::CrossFade, -1, 0, std::max(0.0f, duration), offset});
}

// The two factors multiply, so a negative product plays the state backwards.
float Animator::StateSpeed(const LayerRun& run, int state) const {
    return run.states[state].def->speed * speed;
}

// Gives the movement and turn between two unwrapped clip times, as a step relative to the pose at
// `from`.
void Animator::ApplyRootMotion(const LayerRun& run, int state, float from, float to, Vector3& dp,
                               Quaternion& dq) const {
    dp = Vector3::zero();
    dq = Quaternion::identity();
    const AnimationClip* clip = run.states[state].clip;
    if (!clip || !clip->hasRootMotion() || from == to) return;
    const float len = clip->length;
    // Sampling holds at the ends of the clip, so a step from 1.0 to 1.5 s in a clip of 1.2 s
    // yields only the motion up to 1.2. This branch also keeps a zero length out of the divisions
    // below.
    if (!clip->loop || len <= 0) {
        dp = clip->SamplePosition(to) - clip->SamplePosition(from);
        dq = Quaternion::Inverse(clip->SampleRotation(from)) * clip->SampleRotation(to);
        return;
    }
    // A looping clip: the motion of every whole cycle passed adds up.
    const float a = std::min(from, to), b = std::max(from, to);
    // With a length of 1.2, a step from 1.0 to 2.6 gives ca 0, cb 2, ta 1.0, tb 0.2 and two
    // cycles: the rest of the first (0.2 s), one whole cycle, and 0.2 s of the last. Floor also
    // wraps negative times into the clip: -0.3 becomes 0.9 in cycle -1.
    const float ca = std::floor(a / len), cb = std::floor(b / len);
    const float ta = a - ca * len, tb = b - cb * len;
    const int cycles = static_cast<int>(cb - ca);
    Vector3 cycleMove = clip->SamplePosition(len) - clip->SamplePosition(0);
    Quaternion cycleTurn = Quaternion::Inverse(clip->SampleRotation(0)) * clip->SampleRotation(len);
    if (cycles == 0) {
        dp = clip->SamplePosition(tb) - clip->SamplePosition(ta);
        dq = Quaternion::Inverse(clip->SampleRotation(ta)) * clip->SampleRotation(tb);
    } else {
        dp = (clip->SamplePosition(len) - clip->SamplePosition(ta)) +
             cycleMove * static_cast<float>(cycles - 1) +
             (clip->SamplePosition(tb) - clip->SamplePosition(0));
        dq = Quaternion::Inverse(clip->SampleRotation(ta)) * clip->SampleRotation(len);
        // Turns are composed in playing order, as quaternion products do not commute.
        for (int i = 1; i < cycles; ++i) dq = dq * cycleTurn;
        dq = dq * (Quaternion::Inverse(clip->SampleRotation(0)) * clip->SampleRotation(tb));
    }
    // The step was worked out from the earlier to the later time, so reverse play needs its
    // inverse.
    if (to < from) {  // played backwards
        dp = -dp;
        dq = Quaternion::Inverse(dq);
    }
}

void Animator::Update(float deltaTime) {
    EnsureBound();
    for (size_t l = 0; l < runs_.size(); ++l) {
        LayerRun& run = runs_[l];
        // 1. Advance what plays.
        if (run.current >= 0 && deltaTime != 0) {
            // Root motion needs the times from before the advance as well as after it.
            const float c0 = run.currentTime, n0 = run.nextTime;
            run.currentTime += deltaTime * StateSpeed(run, run.current);
            Vector3 dp;
            Quaternion dq;
            ApplyRootMotion(run, run.current, c0, run.currentTime, dp, dq);
            if (run.next >= 0) {
                run.nextTime += deltaTime * StateSpeed(run, run.next);
                run.transitionElapsed += deltaTime;
                Vector3 ndp;
                Quaternion ndq;
                ApplyRootMotion(run, run.next, n0, run.nextTime, ndp, ndq);
                float w = run.transitionDuration > 0
                              ? std::clamp(run.transitionElapsed / run.transitionDuration, 0.0f, 1.0f)
                              : 1.0f;
                // The steps of both states are blended, not their poses, so the object does not
                // jump when a transition starts or ends.
                dp = Vector3::LerpUnclamped(dp, ndp, w);
                dq = Quaternion::Slerp(dq, ndq, w);
            }
            // Only the first layer moves the object; the others just keep time.
            if (l == 0 && applyRootMotion) {
                Transform& t = transform();
                // The step is in the object's own axes and is turned by the rotation from before
                // this frame, so the position must be set before the rotation.
                t.SetLocalPosition(t.localPosition() + t.localRotation() * dp);
                t.SetLocalRotation(t.localRotation() * dq);
            }
        }
        // Outside the deltaTime test, so a fade of zero duration finishes on the next Update even
        // if no time passes. The new state keeps the time it reached during the fade.
        if (run.next >= 0 && run.transitionElapsed >= run.transitionDuration) {
            run.current = run.next;
            run.currentTime = run.nextTime;
            run.next = -1;
        }
        // 2. Apply the request of this frame.
        Request r = run.pending;
        // Cleared so that a request is applied once. Coming after the advance, it leaves the new
        // state exactly at its start time until the next Update.
        run.pending = Request{};
        if (r.kind == Request::Kind::Play) {
            const AnimationClip* clip = run.states[r.state].clip;
            const float len = clip ? clip->length : 0;
            // An infinite time lets a state that is already playing alone run on, and starts any
            // other at 0. A finite one is a fraction of the length: 0.5 of 1.2 s starts at 0.6 s.
            // This must be decided before run.current is overwritten.
            const bool keep = std::isinf(r.normalizedTime) && r.state == run.current && run.next < 0;
            if (!keep) run.currentTime = std::isinf(r.normalizedTime) ? 0 : r.normalizedTime * len;
            run.current = r.state;
            run.next = -1;
        } else if (r.kind == Request::Kind::CrossFade) {
            // During a running fade this replaces the target, while the current state stays the
            // source.
            run.next = r.state;
            run.nextTime = r.offset;
            run.transitionDuration = r.duration;
            run.transitionElapsed = 0;
        }
    }
}

// A negative state, as when no transition runs, gives a default info. The normalized time is not
// wrapped: 2.4 s into a loop of 1.2 s reads 2.
AnimatorStateInfo Animator::Info(const LayerRun& run, int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const StateRef& s = run.states[state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.speed = StateSpeed(run, state);
    info.length = s.clip ? std::max(0.0f, s.clip->length) : 0;
    info.loop = s.clip && s.clip->loop;
    // A state without a clip, or with an empty one, has nothing to play: it is at its end.
    info.normalizedTime = info.length > 0 ? time / info.length : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const LayerRun& run = runs_[layer];
    return Info(run, run.current, run.currentTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const LayerRun& run = runs_[layer];
    return Info(run, run.next, run.nextTime);
}

bool Animator::IsInTransition(int layer) {
    EnsureBound();
    return layer >= 0 && layer < static_cast<int>(runs_.size()) && runs_[layer].next >= 0;
}

// Does not bind: a request can only exist after Enqueue has bound the runs.
bool Animator::HasPendingRequest(int layer) const {
    return layer >= 0 && layer < static_cast<int>(runs_.size()) &&
           runs_[layer].pending.kind != Request::Kind::None;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const LayerRun& run = runs_[layer];
    if (run.current < 0 || !run.states[run.current].clip) return {};
    float w = 1;
    // With 0.1 s of a 0.4 s fade elapsed, the current clip weighs 0.75 and the next one 0.25.
    if (run.next >= 0 && run.transitionDuration > 0)
        w = 1 - std::clamp(run.transitionElapsed / run.transitionDuration, 0.0f, 1.0f);
    return {AnimatorClipInfo{run.states[run.current].clip, w}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) {
    EnsureBound();
    if (layer < 0 || layer >= static_cast<int>(runs_.size())) return {};
    const LayerRun& run = runs_[layer];
    // Empty without a transition, and also when the target state has no clip.
    if (run.next < 0 || !run.states[run.next].clip) return {};
    float w = run.transitionDuration > 0
                  ? std::clamp(run.transitionElapsed / run.transitionDuration, 0.0f, 1.0f)
                  : 1;
    return {AnimatorClipInfo{run.states[run.next].clip, w}};
}

}  // namespace engine
