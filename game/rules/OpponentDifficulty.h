#pragma once
// How hard a level's computer opponents play, as a level record may set it ("difficulty"). Every
// default is their full strength, so a record without the section plays exactly as one with
// every default written out.
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

struct OpponentDifficulty {
    // The waits before each shot, the first one included, are this many times as long.
    float restScale = 1.0f;
    // The share of shots aimed at the nearest gate that raises the value, in eighths (the rest go
    // anywhere); a share between two eighths is taken to the nearer one.
    float aimAtGate = 0.75f;
    // Half the shots aimed at a gate are turned off it by up to this many degrees either way.
    float aimSpread = 5.0f;
    // The length of each pull, and so the force of its release, is this many times as large.
    float pullScale = 1.0f;

    // The sound range of each field.
    static constexpr float MaxRestScale = 10.0f;
    static constexpr float MinPullScale = 0.1f, MaxPullScale = 2.0f;
    static constexpr float MaxAimSpread = 180.0f;
    static constexpr int AimDraws = 8;

    // Out of AimDraws, how many draws aim at a gate.
    int aimDrawsAtGate() const;

    struct Problem {
        std::string field;    // the key inside the section
        std::string message;  // what is wrong and what is used instead
    };
    // A field out of its range is set back to its default (full strength), one between two
    // eighths to the nearer eighth; each is reported.
    std::vector<Problem> CheckRanges();

    bool operator==(const OpponentDifficulty&) const = default;

    // "restScale", "aimAtGate", "aimSpread", "pullScale".
    static void DescribeFields(engine::FieldList<OpponentDifficulty>& fields);
};
