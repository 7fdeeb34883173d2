/*
 * Builds a paired comparison of two balancing runs, A and B, as CSV, JSON and an HTML page. Levels
 * that ended without an error on both sides are matched by number, then grouped into scopes:
 * overall first, then one per record when both level lists have the same length. Each scope turns
 * its pairs into figures, and each figure gets a bootstrap verdict on B − A. The texts and charts
 * are all rendered from those stored figures and verdicts, so the three outputs agree. Random
 * draws are seeded from A's run seed, which makes the report repeatable for the same input.
 */
#include "app/BalanceReportCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

using nlohmann::json;
// Marks a figure that has no value. NaN compares false with everything, itself included, so the
// code has to test it with std::isnan, and any difference taken with it is NaN too.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Escapes one character at a time in a single pass, so the & of an entity just written is not
// escaped again. Covers text and double-quoted attributes; a single quote passes unchanged, so
// don't use the result inside a single-quoted attribute.
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Leaves a plain field as it is and quotes one that holds a comma, a quote or a newline, doubling
// inner quotes: a"b becomes "a""b".
std::string Csv(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Prints a dash for NaN, so a cell without a value can't be taken for 0. The chart code also uses
// it for pixel positions, where its callers have already dropped rows without values.
std::string Num(double v, int digits = 1) {
    if (std::isnan(v)) return "–";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// Like Num but with the sign written out, so 2.34 gives +2.3 and zero gives +0.0.
std::string Signed(double v) {
    if (std::isnan(v)) return "–";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+.1f", v);
    return buf;
}

// The user is named "you" whatever the slot, so user wins in different slots count as one player
// in AlwaysWins and in the "wins by" figures.
std::string SlotName(const json& p) {
    return p["user"].get<bool>() ? "you" : "opponent " + std::to_string(p["slot"].get<int>());
}

// Spawn indexes count from 0 and the shown markers from 1: spawn 0 is "marker 1", and any negative
// spawn is the user marker.
std::string SpawnName(int spawn) {
    return spawn < 0 ? "user marker" : "marker " + std::to_string(spawn + 1);
}

// Returns a pointer into the level's own JSON, valid as long as that level lives, or null when no
// player has place 1. Callers must handle the null. If several players had place 1, the first in
// the list would count.
const json* Winner(const json& level) {
    for (const json& p : level["players"])
        if (p["place"].get<int>() == 1) return &p;
    return nullptr;
}

// One figure over a list of levels: per level a part and a whole on each side; the figure is
// sum(part) / sum(whole) × scale, or for a spread the interquartile range of the parts.
struct Figure {
    // The charts select their rows by the exact unit text, so a new spelling of a unit would drop
    // the figure from them.
    std::string name, unit;
    bool spread = false;
    // All four vectors are indexed by the position of the pair in its scope, so index i is the
    // same level on both sides. A whole of 0 means the level has nothing to say for this figure.
    std::vector<double> partA, wholeA, partB, wholeB;
};

// Works out one side of a figure over the chosen levels. An index that occurs twice in pick counts
// twice, which is what drawing with replacement needs. Gives NaN when the chosen levels hold no
// data. No scale is applied here: a win is stored as a part of 100, so two wins in four levels
// give 200 / 4 = 50.
double Evaluate(const Figure& f, bool sideB, const std::vector<size_t>& pick) {
    const auto& part = sideB ? f.partB : f.partA;
    const auto& whole = sideB ? f.wholeB : f.wholeA;
    if (f.spread) {
        // For a spread the whole is only a flag that the level had a winner. Without this filter
        // the 0 stored for a level with no winner would widen the range. One value has no spread,
        // so at least two are needed.
        std::vector<double> v;
        for (size_t i : pick)
            if (whole[i] > 0) v.push_back(part[i]);
        if (v.size() < 2) return kNaN;
        std::sort(v.begin(), v.end());
        // Quantile with linear interpolation between neighbours. For 10, 20, 30, 40 the upper
        // point is at 0.75 × 3 = 2.25, giving 32.5, the lower at 0.75, giving 17.5, and the spread
        // is 15. The min keeps hi inside the vector when at is 1.
        auto q = [&](double at) {
            double x = at * static_cast<double>(v.size() - 1);
            size_t lo = static_cast<size_t>(x);
            size_t hi = std::min(lo + 1, v.size() - 1);
            return v[lo] + (v[hi] - v[lo]) * (x - static_cast<double>(lo));
        };
        return q(0.75) - q(0.25);
    }
    // A ratio of sums, not a mean of per-level ratios: a level with three players in a value range
    // weighs three times as much as a level with one.
    double p = 0, w = 0;
    for (size_t i : pick) {
        p += part[i];
        w += whole[i];
    }
    return w > 0 ? p / w : kNaN;
}

// Result of Judge. a and b can be set while low and high stay NaN, which is how the charts and
// tables recognise a figure that has values but no interval.
struct Verdict {
    double a = kNaN, b = kNaN, low = kNaN, high = kNaN;
    std::string text;  // "changed", "within spread" or "too few levels"
};

// A paired percentile bootstrap: the levels are drawn again with replacement, the same draws for
// A and B, and the 2.5 % and 97.5 % points of B − A over the draws make the interval.
Verdict Judge(const Figure& f, size_t n, int resamples, uint64_t seed) {
    Verdict v;
    // The reported a and b come from each level taken once; only the interval comes from the
    // random draws.
    std::vector<size_t> all(n);
    for (size_t i = 0; i < n; ++i) all[i] = i;
    v.a = Evaluate(f, false, all);
    v.b = Evaluate(f, true, all);
    // Returning here also keeps n = 0 away from the rng() % n below, which would divide by zero.
    if (n < 3 || std::isnan(v.a) || std::isnan(v.b)) {
        v.text = "too few levels";
        return v;
    }
    std::mt19937_64 rng(seed);
    std::vector<double> diffs;
    std::vector<size_t> pick(n);
    for (int r = 0; r < resamples; ++r) {
        // One pick serves both sides. Drawing separately for A and B would lose the pairing, and
        // the differences between levels would then widen the interval.
        for (auto& i : pick) i = static_cast<size_t>(rng() % n);
        double a = Evaluate(f, false, pick), b = Evaluate(f, true, pick);
        // A draw can miss every level that has data, such as the few with a player in a rare value
        // range. Such a draw has no difference and is left out; a NaN in diffs would also break
        // the ordering std::sort relies on.
        if (!std::isnan(a) && !std::isnan(b)) diffs.push_back(b - a);
    }
    // When fewer than half of the draws gave a difference, the interval would rest on too few of
    // them, so none is given. With 1000 resamples at least 500 must remain.
    if (diffs.size() < static_cast<size_t>(resamples) / 2) {
        v.text = "too few levels";
        return v;
    }
    std::sort(diffs.begin(), diffs.end());
    // Adding 0.5 before the cast rounds to the nearest index. For 1000 differences low is at 0.025
    // × 999 + 0.5 = 25.475, index 25, and high at 974.525, index 974.
    v.low = diffs[static_cast<size_t>(0.025 * static_cast<double>(diffs.size() - 1) + 0.5)];
    v.high = diffs[static_cast<size_t>(0.975 * static_cast<double>(diffs.size() - 1) + 0.5)];
    // An interval that only touches 0 counts as within the spread. The charts and the page compare
    // this text with "changed" literally, so a new wording has to be changed there too.
    v.text = (v.low > 0 || v.high < 0) ? "changed" : "within spread";
    return v;
}

// The same level played on each side. The pointers own nothing and refer to the levels of the two
// CompareSide arguments, which must stay alive and unmoved while the report is built.
struct Pair {
    const json* a;
    const json* b;
};

// The figures of one scope (overall or one record) over its paired levels.
std::vector<Figure> Figures(const std::vector<Pair>& pairs) {
    std::vector<Figure> out;
    const size_t n = pairs.size();
    // Starts all sums at 0 for every pair, so a level that adds nothing keeps a whole of 0 and
    // drops out of the ratio.
    auto make = [&](std::string name, std::string unit, bool spread = false) {
        Figure f;
        f.name = std::move(name);
        f.unit = std::move(unit);
        f.spread = spread;
        f.partA.assign(n, 0);
        f.wholeA.assign(n, 0);
        f.partB.assign(n, 0);
        f.wholeB.assign(n, 0);
        return f;
    };
    Figure mean = make("winner's share, mean", "%"),
           spread = make("winner's share, spread (25–75 %)", "points", true),
           user = make("user wins", "% of levels");
    // Names are gathered from both sides, so a marker or player found only in B still gets a row,
    // with 0 for A. The sets drop duplicates and fix the row order by text, which puts "marker 10"
    // before "marker 2".
    std::set<std::string> spawns, slots;
    for (const Pair& p : pairs)
        for (const json* l : {p.a, p.b})
            for (const json& pl : (*l)["players"]) {
                spawns.insert(SpawnName(pl["spawn"].get<int>()));
                slots.insert(SlotName(pl));
            }
    for (size_t i = 0; i < n; ++i) {
        // The list holds A, then B, so side is 0 for A and 1 for B and selects which vectors are
        // filled.
        int side = 0;
        for (const json* l : {pairs[i].a, pairs[i].b}) {
            const json* w = Winner(*l);
            auto& mp = side ? mean.partB : mean.partA;
            auto& mw = side ? mean.wholeB : mean.wholeA;
            auto& sp = side ? spread.partB : spread.partA;
            auto& sw = side ? spread.wholeB : spread.wholeA;
            auto& up = side ? user.partB : user.partA;
            auto& uw = side ? user.wholeB : user.wholeA;
            if (w) {
                // Without a winner both part and whole stay 0, so the level is left out of the
                // mean and the spread.
                mp[i] = sp[i] = (*w)["share"].get<double>();
                mw[i] = sw[i] = 1;
                up[i] = (*w)["user"].get<bool>() ? 100 : 0;
            }
            // Set even when nobody won: the level then counts as one the user did not win. One
            // user win in four levels, one of them without a winner, is 25 %, not 33 %.
            uw[i] = 1;
            ++side;
        }
    }
    out.push_back(std::move(mean));
    out.push_back(std::move(spread));
    out.push_back(std::move(user));
    for (const std::string& s : spawns) {
        Figure f = make("wins from " + s, "% of levels");
        for (size_t i = 0; i < n; ++i) {
            const json* wa = Winner(*pairs[i].a);
            const json* wb = Winner(*pairs[i].b);
            f.partA[i] = wa && SpawnName((*wa)["spawn"].get<int>()) == s ? 100 : 0;
            f.partB[i] = wb && SpawnName((*wb)["spawn"].get<int>()) == s ? 100 : 0;
            // As for user wins, every level counts in the whole, so the markers' figures share the
            // same base and a level without a winner lowers their sum below 100.
            f.wholeA[i] = f.wholeB[i] = 1;
        }
        out.push_back(std::move(f));
    }
    // The ranges include both ends and don't overlap, so a player falls into at most one; a value
    // of 50 belongs to 50–99. Values below 1 or above 200 are in none.
    struct Bucket {
        const char* name;
        int lo, hi;
    } buckets[] = {
        {"1–9", 1, 9}, {"10–49", 10, 49}, {"50–99", 50, 99}, {"100–199", 100, 199}, {"200", 200, 200}};
    for (const auto& bk : buckets) {
        Figure f = make(std::string("share at final value ") + bk.name, "%");
        for (size_t i = 0; i < n; ++i) {
            int side = 0;
            for (const json* l : {pairs[i].a, pairs[i].b}) {
                // Counts every player in the range, not just the winner, so the figure is the
                // average share per player. Shares of 30 and 10 in one level add 40 to the part
                // and 2 to the whole, which alone would give 20.
                for (const json& pl : (*l)["players"]) {
                    int v = pl["value"].get<int>();
                    if (v < bk.lo || v > bk.hi) continue;
                    (side ? f.partB : f.partA)[i] += pl["share"].get<double>();
                    (side ? f.wholeB : f.wholeA)[i] += 1;
                }
                ++side;
            }
        }
        out.push_back(std::move(f));
    }
    for (const std::string& s : slots) {
        Figure f = make("wins by " + s, "% of levels");
        for (size_t i = 0; i < n; ++i) {
            const json* wa = Winner(*pairs[i].a);
            const json* wb = Winner(*pairs[i].b);
            f.partA[i] = wa && SlotName(*wa) == s ? 100 : 0;
            f.partB[i] = wb && SlotName(*wb) == s ? 100 : 0;
            f.wholeA[i] = f.wholeB[i] = 1;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// The player (by slot) who won every one of at least three levels, or empty.
std::string AlwaysWins(const std::vector<Pair>& pairs, bool sideB) {
    // With one or two levels a clean sweep says little, so fewer than three give an empty name.
    if (pairs.size() < 3) return {};
    std::string who;
    for (const Pair& p : pairs) {
        const json* w = Winner(sideB ? *p.b : *p.a);
        // A single level without a winner breaks the streak, as does a second name below.
        if (!w) return {};
        std::string s = SlotName(*w);
        if (!who.empty() && s != who) return {};
        who = s;
    }
    return who;
}

struct Scope {
    std::string title, key;  // "Overall", "overall"; "Record 2: Arena03", "record 2"
    std::vector<Pair> pairs;
    // Runs parallel to verdicts: figures[i] is judged by verdicts[i]. The charts and tables index
    // both with the same i, so add, drop or sort them together.
    std::vector<Figure> figures;
    std::vector<Verdict> verdicts;
};

// A chart of B − A with its interval per figure of one unit: a dot on a bar, a line at 0.
std::string IntervalChart(const Scope& s, const std::string& unit) {
    std::vector<size_t> rows;
    // Starting at 1 keeps the scale finite when every interval is 0 and stops tiny differences
    // from filling the whole width.
    double extent = 1;
    for (size_t i = 0; i < s.figures.size(); ++i) {
        // Figures without an interval are skipped here, though the table may still show their
        // values.
        if (s.figures[i].unit != unit || std::isnan(s.verdicts[i].low)) continue;
        rows.push_back(i);
        extent = std::max({extent, std::fabs(s.verdicts[i].low), std::fabs(s.verdicts[i].high)});
    }
    if (rows.empty()) return {};
    // The extra 30 pixels below the rows hold the axis labels; the line at 0 stops 20 pixels above
    // the bottom to stay clear of them.
    const int label = 230, width = 300, rowH = 22, height = static_cast<int>(rows.size()) * rowH + 30;
    // Zero sits in the middle of the plot, and 8 pixels are kept free at each end. With an extent
    // of 10 the scale is (150 − 8) / 10 = 14.2 pixels per unit, so a low of −5 starts 71 pixels
    // left of the middle.
    const double mid = label + width / 2.0, scale = (width / 2.0 - 8) / extent;
    std::ostringstream h;
    h << "<figure><figcaption>B − A in " << Html(unit)
      << ": the dot is the difference, the bar its 95 % interval</figcaption>";
    h << "<svg width=\"" << label + width + 10 << "\" height=\"" << height
      << "\" role=\"img\" aria-label=\"B − A in " << Html(unit) << " with 95 % intervals\">";
    h << "<line x1=\"" << mid << "\" y1=\"0\" x2=\"" << mid << "\" y2=\"" << height - 20
      << "\" stroke=\"#888\" stroke-dasharray=\"3,3\"/>";
    int y = 4;
    for (size_t i : rows) {
        const Verdict& v = s.verdicts[i];
        const bool changed = v.text == "changed";
        // The colour tells only the direction of B against A, not whether the change is good.
        const char* colour = changed ? (v.b > v.a ? "#2a7" : "#c43") : "#999";
        h << "<text x=\"" << label - 6 << "\" y=\"" << y + 14 << "\" text-anchor=\"end\" font-size=\"12\">"
          << Html(s.figures[i].name) << "</text>";
        // A bar is at least one pixel wide, so an interval whose ends meet can still be seen.
        h << "<rect x=\"" << Num(mid + v.low * scale) << "\" y=\"" << y + 6 << "\" width=\""
          << Num(std::max(1.0, (v.high - v.low) * scale)) << "\" height=\"8\" fill=\"" << colour
          << "\" opacity=\"0.5\"/>";
        h << "<circle cx=\"" << Num(mid + (v.b - v.a) * scale) << "\" cy=\"" << y + 10 << "\" r=\"4\" fill=\""
          << colour << "\"/>";
        y += rowH;
    }
    h << "<text x=\"" << label + 4 << "\" y=\"" << height - 6 << "\" font-size=\"11\">" << Signed(-extent)
      << "</text>";
    h << "<text x=\"" << mid << "\" y=\"" << height - 6
      << "\" font-size=\"11\" text-anchor=\"middle\">0 (B − A, " << Html(unit) << ")</text>";
    h << "<text x=\"" << label + width - 4 << "\" y=\"" << height - 6
      << "\" font-size=\"11\" text-anchor=\"end\">" << Signed(extent) << "</text></svg>\n";
    return h.str();
}

// Bars of A and B side by side per figure of one unit (percentages from 0 to 100).
std::string BarChart(const Scope& s, const std::string& unit) {
    // Needs values on both sides but no interval, so a scope with too few levels for a verdict can
    // still show its bars.
    std::vector<size_t> rows;
    for (size_t i = 0; i < s.figures.size(); ++i)
        if (s.figures[i].unit == unit && !std::isnan(s.verdicts[i].a) && !std::isnan(s.verdicts[i].b))
            rows.push_back(i);
    if (rows.empty()) return {};
    const int label = 230, width = 300, rowH = 26, height = static_cast<int>(rows.size()) * rowH + 24;
    std::ostringstream h;
    h << "<figure><figcaption>A and B side by side, in " << Html(unit) << "</figcaption>";
    h << "<svg width=\"" << label + width + 110 << "\" height=\"" << height
      << "\" role=\"img\" aria-label=\"A and B in " << Html(unit) << "\">";
    int y = 4;
    for (size_t i : rows) {
        const Verdict& v = s.verdicts[i];
        h << "<text x=\"" << label - 6 << "\" y=\"" << y + 15 << "\" text-anchor=\"end\" font-size=\"12\">"
          << Html(s.figures[i].name) << "</text>";
        // Bars are clamped to the fixed 0 to 100 axis, where 45 gives 135 of 300 pixels. The
        // numbers beside them are printed unclamped.
        h << "<rect x=\"" << label << "\" y=\"" << y + 2 << "\" width=\""
          << Num(std::clamp(v.a, 0.0, 100.0) * width / 100) << "\" height=\"9\" fill=\"#48c\"/>";
        h << "<rect x=\"" << label << "\" y=\"" << y + 12 << "\" width=\""
          << Num(std::clamp(v.b, 0.0, 100.0) * width / 100) << "\" height=\"9\" fill=\"#e83\"/>";
        h << "<text x=\"" << label + width + 6 << "\" y=\"" << y + 15 << "\" font-size=\"11\">" << Num(v.a)
          << " / " << Num(v.b) << "</text>";
        y += rowH;
    }
    h << "<rect x=\"" << label << "\" y=\"" << height - 14
      << "\" width=\"10\" height=\"9\" fill=\"#48c\"/><text x=\"" << label + 14 << "\" y=\"" << height - 6
      << "\" font-size=\"11\">A</text><rect x=\"" << label + 40 << "\" y=\"" << height - 14
      << "\" width=\"10\" height=\"9\" fill=\"#e83\"/><text x=\"" << label + 54 << "\" y=\"" << height - 6
      << "\" font-size=\"11\">B (0 to 100 " << Html(unit) << ")</text></svg>\n";
    return h.str();
}

}  // namespace

// The order of work matters: pair the levels, form the scopes, judge every figure, and only then
// write the texts.
CompareTexts BuildCompareReport(const CompareSide& a, const CompareSide& b, int resamples) {
    // Looks up B's levels by number, so the two sides may differ in order or in which levels they
    // finished. Should a number occur twice in B, the later entry is used.
    std::map<int, const json*> byLevelB;
    for (const json& l : b.levels)
        if (!l.contains("error")) byLevelB[l["level"].get<int>()] = &l;
    std::vector<Pair> pairs;
    for (const json& l : a.levels) {
        // A line with an error is not guaranteed to have the players and places read later, so it
        // must be dropped before pairing. A level that failed on either side is left out for both.
        if (l.contains("error")) continue;
        auto it = byLevelB.find(l["level"].get<int>());
        if (it != byLevelB.end()) pairs.push_back({&l, it->second});
    }
    // Only the lengths are compared. Lists of equal length are matched by position, and differing
    // names at one position show up in that scope's title.
    const bool sameList = a.run.records.size() == b.run.records.size();
    std::vector<Scope> scopes;
    // Overall must stay first: the loops over records further down start at index 1 to skip it.
    scopes.push_back({"Overall", "overall", pairs, {}, {}});
    if (sameList)
        for (size_t r = 1; r <= a.run.records.size(); ++r) {
            Scope s;
            const std::string na = a.run.records[r - 1].templateName(),
                              nb = b.run.records[r - 1].templateName();
            s.title = "Record " + std::to_string(r) + ": " + na + (na == nb ? "" : " / " + nb);
            s.key = "record " + std::to_string(r);
            for (const Pair& p : pairs)
                if ((*p.a)["record"].get<size_t>() == r) s.pairs.push_back(p);
            scopes.push_back(std::move(s));
        }
    // Gives each figure its own random sequence, numbered across all scopes. Adding or moving a
    // figure shifts the seeds of those after it, so their intervals can change slightly though the
    // data is the same. Overflow of the unsigned product merely wraps.
    uint64_t stream = 0;
    for (Scope& s : scopes) {
        s.figures = Figures(s.pairs);
        for (const Figure& f : s.figures)
            s.verdicts.push_back(Judge(f, s.pairs.size(), resamples, a.run.seed * 1000003 + ++stream));
    }

    CompareTexts out;
    std::ostringstream csv;
    csv << "scope,figure,unit,levels,a,b,difference,low,high,verdict\n";
    json rows = json::array();
    for (const Scope& s : scopes)
        for (size_t i = 0; i < s.figures.size(); ++i) {
            const Verdict& v = s.verdicts[i];
            csv << Csv(s.key) << "," << Csv(s.figures[i].name) << "," << Csv(s.figures[i].unit) << ","
                << s.pairs.size() << "," << Num(v.a, 2) << "," << Num(v.b, 2) << "," << Num(v.b - v.a, 2)
                << "," << Num(v.low, 2) << "," << Num(v.high, 2) << "," << v.text << "\n";
            // Rounds to two decimals, so 12.3456 becomes 12.35, and turns a missing value into an
            // explicit null.
            auto number = [](double x) {
                return std::isnan(x) ? json(nullptr) : json(std::round(x * 100) / 100);
            };
            rows.push_back({{"scope", s.key},
                            {"figure", s.figures[i].name},
                            {"unit", s.figures[i].unit},
                            {"levels", s.pairs.size()},
                            {"a", number(v.a)},
                            {"b", number(v.b)},
                            {"difference", number(v.b - v.a)},
                            {"low", number(v.low)},
                            {"high", number(v.high)},
                            {"verdict", v.text}});
        }
    out.csv = csv.str();
    json always = json::array();
    // An empty name means that no single player won every level, or that there were fewer than
    // three. With lists of different length there are no record scopes and the array stays empty.
    for (size_t k = 1; k < scopes.size(); ++k)
        always.push_back({{"scope", scopes[k].key},
                          {"a", AlwaysWins(scopes[k].pairs, false)},
                          {"b", AlwaysWins(scopes[k].pairs, true)}});
    json doc = {{"seed", a.run.seed},
                {"levels_asked", a.run.levels},
                {"levels_paired", pairs.size()},
                {"interval", "95 % paired percentile bootstrap over the levels, " +
                                 std::to_string(resamples) + " resamples"},
                {"a", {{"folder", a.name}, {"content", a.content}, {"levels_done", a.levels.size()}}},
                {"b", {{"folder", b.name}, {"content", b.content}, {"levels_done", b.levels.size()}}},
                {"figures", rows},
                {"always_wins", always}};
    // The replace handler puts a substitute character in place of invalid UTF-8, for example in a
    // folder name. The default handler would throw and no report would be built.
    out.json = doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";

    std::ostringstream h;
    h << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>A/B balancing comparison, seed "
      << a.run.seed
      << "</"
         "title>\n<style>body{font-family:sans-serif;margin:2em;max-width:75em}table{border-collapse:"
         "collapse;"
         "margin:1em 0}td,th{border:1px solid #bbb;padding:.3em .6em;text-align:right}th{background:#eee}"
         "td.l,th.l{text-align:left}.up{color:#176;font-weight:bold}.down{color:#a22;font-weight:bold}"
         "figure{display:inline-block;margin:.5em 1em .5em "
         "0;vertical-align:top}figcaption{font-size:.9em;color:#444}"
         ".same{color:#777}.warn{color:#a40}code{background:#f4f4f4;padding:0 "
         ".2em}.a{color:#48c}.b{color:#e83}"
         "</style></head><body>\n";
    h << "<h1>A/B balancing comparison</h1>\n<p><b class=\"a\">A</b>: <code>" << Html(a.name)
      << "</code> (content " << Html(a.content)
      << ", <a href=\"a/index.html\">its report</a>)<br><b class=\"b\">B</b>: <code>" << Html(b.name)
      << "</code> (content " << Html(b.content) << ", <a href=\"b/index.html\">its report</a>)</p>\n";
    h << "<p>Both played the same " << a.run.levels << " levels with the same seeds (run seed " << a.run.seed
      << "); " << pairs.size() << " levels came to an end on both sides and are compared level by level.";
    if (a.run.interrupted || b.run.interrupted)
        h << " <b class=\"warn\">The run was interrupted; this page holds the levels done on both sides.</b>";
    if (!sameList)
        h << " <b class=\"warn\">The level lists differ in length (" << a.run.records.size() << " and "
          << b.run.records.size() << " records), so only the overall figures are compared.</b>";
    h << "</p>\n<h2>How to read this page</h2>\n<p>Each row is one figure for A and for B, the difference "
         "<b>B − A</b>, and the range in which that difference would likely fall with other seeds: a 95 % "
         "interval from a <i>paired bootstrap</i> over the levels (the levels are drawn again at random with "
         "replacement, "
      << resamples
      << " times, the same draws for A and B). When the whole interval is above or below 0 the change is "
         "larger "
         "than the run-to-run spread: the row says <span class=\"up\">changed ▲</span> or <span "
         "class=\"down\">changed ▼</span>. Otherwise it says <span class=\"same\">within spread</span>: the "
         "difference could come from the seeds alone, and more levels would tell. In the charts a dot is "
         "B − A and its bar the interval; green and red mark the changes, grey what is within the "
         "spread.</p>\n";

    h << "<h2>Records one player always wins</h2>\n<table><tr><th>record</th><th class=\"l\">A</th><th "
         "class=\"l\">B</th></tr>\n";
    bool anyAlways = false;
    for (size_t k = 1; k < scopes.size(); ++k) {
        std::string wa = AlwaysWins(scopes[k].pairs, false), wb = AlwaysWins(scopes[k].pairs, true);
        // A record is listed as soon as one side has a constant winner; the other side then shows
        // a dash.
        if (wa.empty() && wb.empty()) continue;
        anyAlways = true;
        h << "<tr><td class=\"l\">" << Html(scopes[k].title) << "</td><td class=\"l\">"
          << (wa.empty() ? "–" : Html(wa) + " won all " + std::to_string(scopes[k].pairs.size()))
          << "</td><td class=\"l\">"
          << (wb.empty() ? "–" : Html(wb) + " won all " + std::to_string(scopes[k].pairs.size()))
          << "</td></tr>\n";
    }
    if (!anyAlways) h << "<tr><td class=\"l\" colspan=\"3\">none (on either side)</td></tr>\n";
    h << "</table>\n";

    for (const Scope& s : scopes) {
        h << "<h2>" << Html(s.title) << "</h2>\n<p>" << s.pairs.size() << " levels on each side.</p>\n";
        h << "<table><tr><th class=\"l\">figure</th><th class=\"a\">A</th><th class=\"b\">B</th><th>B − "
             "A</th>"
             "<th>95 % interval</th><th class=\"l\">verdict</th></tr>\n";
        for (size_t i = 0; i < s.figures.size(); ++i) {
            const Verdict& v = s.verdicts[i];
            const Figure& f = s.figures[i];
            // Drops a row only if both sides lack a value. With one side present the row stays,
            // with a dash for the other and for the difference.
            if (std::isnan(v.a) && std::isnan(v.b)) continue;
            // Up and down follow the sign of B − A, matching the chart colours. All verdicts other
            // than "changed" share the grey style, "too few levels" included.
            std::string cls = v.text == "changed" ? (v.b > v.a ? "up" : "down") : "same";
            std::string mark = v.text == "changed" ? (v.b > v.a ? "changed ▲" : "changed ▼") : v.text;
            // Both percentage units get a % sign after the number; a spread is in points and gets
            // none.
            const std::string unit = f.unit == "%" || f.unit == "% of levels" ? " %" : "";
            h << "<tr><td class=\"l\">" << Html(f.name) << " (" << Html(f.unit) << ")</td><td>" << Num(v.a)
              << unit << "</td><td>" << Num(v.b) << unit << "</td><td>" << Signed(v.b - v.a) << "</td><td>"
              << (std::isnan(v.low) ? "–" : Signed(v.low) + " … " + Signed(v.high)) << "</td><td class=\"l "
              << cls << "\">" << mark << "</td></tr>\n";
        }
        h << "</table>\n";
        // One chart per unit, since a common axis would mix different scales. A unit with no
        // judged figure adds nothing to the page.
        for (const char* unit : {"% of levels", "%", "points"}) h << IntervalChart(s, unit);
        h << BarChart(s, "% of levels");
    }
    h << "<p>The same figures are in compare.csv and compare.json; each side's own report, with its rows and "
         "the "
         "commands that play any level again, is in <a href=\"a/index.html\">a/</a> and <a "
         "href=\"b/index.html\">b/</a>.</p>\n</body></html>\n";
    out.html = h.str();
    return out;
}

// Stops at the first file that can't be written and leaves its message in error; files written
// before it remain. Each file is replaced whole, but the three are not replaced as one unit. The
// page comes last, so a new index.html appears only after its CSV and JSON are in place.
bool WriteCompareReport(const std::string& dir, const CompareSide& a, const CompareSide& b,
                        std::string& error) {
    namespace fs = std::filesystem;
    CompareTexts t = BuildCompareReport(a, b);
    return WriteFileAtomically((fs::path(dir) / "compare.csv").string(), t.csv, error) &&
           WriteFileAtomically((fs::path(dir) / "compare.json").string(), t.json, error) &&
           WriteFileAtomically((fs::path(dir) / "index.html").string(), t.html, error);
}
