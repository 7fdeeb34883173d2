#pragma once
// The side-by-side report of two balancing runs that played the same levels with the same seeds
// on two content folders (--simulate N --compare DIR_A DIR_B), written into one folder:
//   index.html   per level record and overall: the winner's share (mean and spread), the user's
//                wins, the wins by start position, the share by final value and the player who
//                wins most, for A and for B, the difference B − A and its 95 % interval from a
//                paired bootstrap over the levels; records one player always wins; charts
//   compare.csv  one row per figure: scope, figure, A, B, difference, interval, verdict
//   compare.json the same rows with the runs' seed, levels and content fingerprints
// A difference whose interval leaves out 0 is larger than the run-to-run spread ("changed").
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/BalanceReport.h"

struct CompareSide {
    std::string name;     // the content folder as given
    std::string content;  // its fingerprint, hex
    ReportRun run;
    std::vector<nlohmann::json> levels;  // checked worker results, in level order
};

struct CompareTexts {
    std::string html, csv, json;
};
// Levels are paired by number (the same seed on both sides); only levels done on both count.
CompareTexts BuildCompareReport(const CompareSide& a, const CompareSide& b, int resamples = 1000);
bool WriteCompareReport(const std::string& dir, const CompareSide& a, const CompareSide& b,
                        std::string& error);
