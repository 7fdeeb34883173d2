/*
 * Ties each difficulty field to its record key and brings unusable values back to usable ones.
 * CheckRanges corrects the object in place and returns a message per correction, so it belongs
 * after the fields are read and before anything plays by them.
 */
#include "game/rules/OpponentDifficulty.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

void OpponentDifficulty::DescribeFields(engine::FieldList<OpponentDifficulty>& fields) {
    fields.Add("restScale", &OpponentDifficulty::restScale);
    fields.Add("aimAtGate", &OpponentDifficulty::aimAtGate);
    fields.Add("aimSpread", &OpponentDifficulty::aimSpread);
    fields.Add("pullScale", &OpponentDifficulty::pullScale);
}

// Rounds to the nearest whole draw: a share of 0.7 is 5.6 draws and gives 6.
int OpponentDifficulty::aimDrawsAtGate() const {
    return static_cast<int>(std::lround(aimAtGate * AimDraws));
}

std::vector<OpponentDifficulty::Problem> OpponentDifficulty::CheckRanges() {
    const OpponentDifficulty full;
    std::vector<Problem> out;
    auto outOfRange = [&](const char* field, float& value, float def, const std::string& range) {
        // The message is built before the assignment because value refers to the field itself.
        out.push_back({field, Number(value) + " is out of range (" + range + "); the default " + Number(def) +
                                  " is used"});
        value = def;
    };
    // Each test is a negated range so that NaN, which fails every comparison, is caught too.
    if (!(restScale > 0 && restScale <= MaxRestScale))
        outOfRange("restScale", restScale, full.restScale, "above 0, at most " + Number(MaxRestScale));
    if (!(aimAtGate >= 0 && aimAtGate <= 1)) {
        outOfRange("aimAtGate", aimAtGate, full.aimAtGate, "0 to 1");
    } else if (const float eighths = static_cast<float>(aimDrawsAtGate()) / AimDraws; eighths != aimAtGate) {
        // With 0.8, 6.4 draws round to 6, so 0.75 is reported and stored. Eighths are exact in a
        // float, so a share already on one compares equal.
        out.push_back({"aimAtGate", Number(aimAtGate) + " is not a whole number of eighths; " +
                                        Number(eighths) + " is used"});
        aimAtGate = eighths;
    }
    if (!(aimSpread >= 0 && aimSpread <= MaxAimSpread))
        outOfRange("aimSpread", aimSpread, full.aimSpread, "0 to " + Number(MaxAimSpread) + " degrees");
    if (!(pullScale >= MinPullScale && pullScale <= MaxPullScale))
        outOfRange("pullScale", pullScale, full.pullScale,
                   Number(MinPullScale) + " to " + Number(MaxPullScale));
    return out;
}
