#pragma once
// The authored shape of an animator: layers of named states, each state naming a clip of the
// animator's clip list and a playback speed.
//   "layers": [{"name": "Base Layer", "defaultState": "Idle",
//               "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run", "speed": 1.5}]}]
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::string clip;  // name of a clip of the animator; empty: a state without a motion
    float speed = 1;
    static void DescribeFields(FieldList<AnimatorState>& f);
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    static void DescribeFields(FieldList<AnimatorLayer>& f);
};

// What a layer reports about a state it plays.
struct AnimatorStateInfo {
    int fullPathHash = 0;      // hash of "<layer name>.<state name>"
    int shortNameHash = 0;     // hash of the state name
    float normalizedTime = 0;  // 1 = the end of one play-through; keeps counting past it
    float length = 0;          // of the state's clip, seconds (0 without a clip)
    float speed = 1;           // the state's speed times the animator's
    bool loop = false;
    bool IsName(const std::string& name) const;
};

struct AnimationClip;
struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 1;
};

}  // namespace engine
