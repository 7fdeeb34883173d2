/*
 * Turns the per-level JSON results of a balancing run into a CSV table, a JSON document and an
 * HTML page, and writes them to a folder. BuildBalanceReport first validates every result and
 * refuses duplicates; only then does Rows flatten the levels into one row per player, which
 * CsvText prints and HtmlText summarises together with the levels themselves. The formatting code
 * indexes fields and level records without further checks, so it depends on that validation having
 * passed. Levels with an "error" field give no rows and are listed as failures. WriteBalanceReport
 * puts each text in place through a temporary file and a rename.
 */
#include "app/BalanceReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/scene/GameFactory.h"

namespace {

using nlohmann::json;

// The user flag decides before the slot number does: a user in slot 0 is "you", while another
// player in slot 2 is "opponent 2".
std::string SlotName(const json& p) {
    return p.value("user", false) ? "you" : "opponent " + std::to_string(p.value("slot", 0));
}

// Stored marker numbers count from 0 and shown ones from 1, so spawn 0 reads "marker 1"; -1 stands
// for the user's own marker.
std::string SpawnName(int spawn) {
    return spawn < 0 ? "user marker" : "marker " + std::to_string(spawn + 1);
}

// Quotes a field only when it holds a comma, a quote or a newline, and doubles the quotes inside
// it: a"b becomes "a""b".
std::string Csv(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Escapes double quotes as well, so the result also fits inside a double-quoted attribute. Single
// quotes pass unchanged, so attributes built with it must not use them as delimiters.
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A whole of zero gives "0 %" instead of a division by zero; 1 of 3 gives "33 %".
std::string Percent(double part, double whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f %%", whole > 0 ? 100.0 * part / whole : 0.0);
    return buf;
}

std::string Fixed(double v, int digits = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The value at fraction q of a sorted list (nearest rank).
int Quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    // Adding 0.5 before the cut rounds to the nearest index. With four values, q = 0.25 gives 0.75
    // + 0.5 = 1.25, so index 1, and q = 0.5 gives 1.5 + 0.5 = 2, so the median is the upper of the
    // middle two.
    size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

// Builds the command that replays one level alone from its record and seed. The default 0ull makes
// the seed read as an unsigned 64-bit number instead of an int.
std::string Rerun(const json& level) {
    return "paint-arena --headless --levels 1 --level " + std::to_string(level.value("record", 0)) +
           " --seed " + std::to_string(level.value("seed", 0ull));
}

// One row per level and player, in level order and then the rules' player order.
json Rows(const ReportRun& run, const std::vector<json>& levels) {
    json rows = json::array();
    for (const json& l : levels) {
        if (l.contains("error") || !l.contains("players")) continue;
        const int record = l.value("record", 1);
        // Record numbers count from 1 and the vector from 0. Validation has already kept the
        // number between 1 and records.size(), so the index is in range.
        const GameLevel& m = run.records[static_cast<size_t>(record - 1)];
        for (const json& p : l["players"]) {
            const json& g = p["gates"];
            json row = {{"level", l["level"]},
                        {"record", record},
                        {"template", m.templateName()},
                        {"players", m.playerCount()},
                        {"random_start", m.enableRandomPlaceUser()},
                        {"time", m.gameTime()},
                        {"seed", l["seed"]},
                        {"player", p["name"]},
                        {"slot", SlotName(p)},
                        {"user", p["user"]},
                        {"spawn", SpawnName(p.value("spawn", -1))},
                        {"place", p["place"]},
                        {"share", p["share"]},
                        {"final_value", p["value"]},
                        {"neutrals_colored", p["neutrals"]}};
            // A gate key missing from this player counts as 0. The "gates_" prefix has to match
            // the one in Columns, which CsvText uses to look the values up.
            for (const std::string& key : GateReportKeys()) row["gates_" + key] = g.value(key, 0);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Sets the order of the CSV columns. Each name must be a key that Rows fills, because CsvText
// reads the rows without checking that the key exists; a new column therefore needs a change in
// both places.
std::vector<std::string> Columns() {
    std::vector<std::string> columns = {"level", "record", "template", "players",    "random_start",
                                        "time",  "seed",   "player",   "slot",       "user",
                                        "spawn", "place",  "share",    "final_value"};
    for (const std::string& key : GateReportKeys()) columns.push_back("gates_" + key);
    columns.push_back("neutrals_colored");
    return columns;
}

std::string CsvText(const json& rows) {
    const std::vector<std::string> columns = Columns();
    std::ostringstream out;
    for (size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << columns[i];
    out << "\n";
    for (const json& r : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const json& v = r[columns[i]];
            out << (i ? "," : "");
            // Only texts need CSV quoting; numbers are printed in their JSON form, which holds no
            // comma.
            if (v.is_string())
                out << Csv(v.get<std::string>());
            else if (v.is_boolean())
                out << (v.get<bool>() ? "true" : "false");
            else
                out << v.dump();
        }
        out << "\n";
    }
    return out.str();
}

// Builds the whole page in one pass: heading, table per record, table by final value, notable
// results, then the charts. Template names, player names and error texts go through Html before
// they are inserted; numbers are written directly.
std::string HtmlText(const ReportRun& run, const std::vector<json>& levels, const json& rows) {
    std::ostringstream h;
    h << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Balancing run, seed " << run.seed
      << "</"
         "title>\n<style>body{font-family:sans-serif;margin:2em;max-width:70em}table{border-collapse:"
         "collapse;"
         "margin:1em 0}td,th{border:1px solid #bbb;padding:.3em .6em;text-align:right}th{background:#eee}"
         "td.l,th.l{text-align:left}.warn{color:#a40}code{background:#f4f4f4;padding:0 .2em}"
         "figure{display:inline-block;margin:.5em}</style></head><body>\n";
    int ok = 0;
    for (const json& l : levels) ok += !l.contains("error");
    h << "<h1>Balancing run</h1>\n<p>Seed " << run.seed << ": " << ok << " of " << run.levels
      << " levels played, every ball by the computer.";
    // Shards take levels in turn, so the text shows the first three of the sequence: shard 2 of 4
    // names levels 2, 6 and 10.
    if (run.shards > 1)
        h << " <b>This is shard " << run.shard << " of " << run.shards << ": it holds levels " << run.shard
          << ", " << run.shard + run.shards << ", " << run.shard + 2 * run.shards
          << " … only; --merge joins all shards into the whole report.</b>";
    if (run.interrupted)
        h << " <b class=\"warn\">The run was interrupted; this report holds the levels done.</b>";
    h << "</p>\n<p>Any level plays again alone with <code>paint-arena --headless --levels 1 --level RECORD "
         "--seed "
         "SEED</code> (its record and seed are in report.csv); add <code>--screenshot DIR</code> or "
         "<code>--record FILE</code> to look at it.</p>\n";

    // Per record: winners' shares, spawn wins, the user's wins.
    struct Record {
        // Holds one entry for each player with place 1, not one per level: if two players share
        // first place in a level, both shares are added and both start positions get a win.
        std::vector<int> winnerShares;
        std::map<std::string, int> spawnWins, slotWins;
        // Holds every start position used, including those that never won, so that the table can
        // list them with 0 wins.
        std::set<std::string> spawns;
        int runs = 0, userWins = 0;
    };
    std::map<int, Record> byRecord;
    // Holds pointers into levels, which stay valid because that vector is not changed while the
    // page is built.
    std::vector<const json*> quiet;  // nobody above 10 %
    for (const json& l : levels) {
        if (l.contains("error") || !l.contains("players")) continue;
        Record& r = byRecord[l.value("record", 1)];
        ++r.runs;
        int best = 0;
        for (const json& p : l["players"]) {
            // Start positions and the best share are collected before the place check below,
            // because they take in the players who did not win.
            r.spawns.insert(SpawnName(p.value("spawn", -1)));
            best = std::max(best, p.value("share", 0));
            if (p.value("place", 0) != 1) continue;
            r.winnerShares.push_back(p.value("share", 0));
            ++r.spawnWins[SpawnName(p.value("spawn", -1))];
            ++r.slotWins[SlotName(p)];
            r.userWins += p.value("user", false);
        }
        // A best share of exactly 10 still counts as quiet; 11 does not.
        if (best <= 10) quiet.push_back(&l);
    }
    h << "<h2>Per level record</h2>\n<table><tr><th>record</th><th class=\"l\">template</th><th>players</th>"
         "<th>time</th><th>runs</th><th>winner's share: min</th><th>25 %</th><th>median</th><th>75 %</th>"
         "<th>max</th><th>user wins</th><th class=\"l\">wins by start position</th></tr>\n";
    for (auto& [record, r] : byRecord) {
        const GameLevel& m = run.records[static_cast<size_t>(record - 1)];
        // Sorts a copy because Quantile expects ascending values and takes its result by index.
        std::vector<int> s = r.winnerShares;
        std::sort(s.begin(), s.end());
        h << "<tr><td>" << record << "</td><td class=\"l\">" << Html(m.templateName()) << "</td><td>"
          << m.playerCount() << (m.enableRandomPlaceUser() ? " (random start)" : "") << "</td><td>"
          << m.gameTime() << " s</td><td>" << r.runs << "</td>";
        // Fractions 0 and 1 give the first and last sorted share, so one function fills the
        // minimum and maximum columns as well as the quartiles.
        for (double q : {0.0, 0.25, 0.5, 0.75, 1.0}) h << "<td>" << Quantile(s, q) << " %</td>";
        h << "<td>" << Percent(r.userWins, r.runs) << "</td><td class=\"l\">";
        bool first = true;
        for (const auto& spawn : r.spawns) {
            // A position without a win has no entry in spawnWins, and at() would throw for it,
            // hence the count first.
            int wins = r.spawnWins.count(spawn) ? r.spawnWins.at(spawn) : 0;
            // The percentage is taken over all runs of the record, not just those that used this
            // position: 2 wins in 10 runs show as 20 %, even if the position was used in only 5 of
            // them.
            h << (first ? "" : "<br>") << Html(spawn) << ": " << wins << " (" << Percent(wins, r.runs) << ")";
            first = false;
        }
        h << "</td></tr>\n";
    }
    h << "</table>\n";

    // Share by final value, over every player of every level.
    struct Bucket {
        const char* name;
        // Both ends are inclusive and the ranges do not overlap, so a player lands in one bucket
        // at most: 99 belongs to 50–99 and 100 to 100–199.
        int lo, hi;
        int count = 0;
        double share = 0, place = 0;
    } buckets[] = {
        {"1–9", 1, 9}, {"10–49", 10, 49}, {"50–99", 50, 99}, {"100–199", 100, 199}, {"200", 200, 200}};
    for (const json& row : rows) {
        int v = row.value("final_value", 1);
        for (auto& b : buckets)
            if (v >= b.lo && v <= b.hi) {
                ++b.count;
                // Sums during the loop; the table below divides by count to get the means.
                b.share += row.value("share", 0);
                b.place += row.value("place", 0);
            }
    }
    h << "<h2>Share by final value</h2>\n<table><tr><th>final value</th><th>players</th><th>mean share</th>"
         "<th>mean place</th></tr>\n";
    // A bucket without players shows a dash, which also avoids dividing by its zero count.
    for (const auto& b : buckets)
        h << "<tr><td>" << b.name << "</td><td>" << b.count << "</td><td>"
          << (b.count ? Fixed(b.share / b.count) + " %" : "–") << "</td><td>"
          << (b.count ? Fixed(b.place / b.count) : "–") << "</td></tr>\n";
    h << "</table>\n";

    h << "<h2>Worth a look</h2>\n";
    bool any = false;
    for (auto& [record, r] : byRecord) {
        // With one or two runs, winning them all says little, so a record needs at least three
        // before a constant winner is reported.
        if (r.runs < 3) continue;
        const std::string name = Html(run.records[static_cast<size_t>(record - 1)].templateName());
        for (auto& [slot, wins] : r.slotWins)
            if (wins == r.runs) {
                h << "<p class=\"warn\">Record " << record << " (" << name << "): " << Html(slot)
                  << " won all " << r.runs << " runs.</p>\n";
                any = true;
            }
        // Needs more than one start position in the record: with a single one, the winner would
        // have started there in every run anyway.
        for (auto& [spawn, wins] : r.spawnWins)
            if (wins == r.runs && r.spawns.size() > 1) {
                h << "<p class=\"warn\">Record " << record << " (" << name << "): the player starting at "
                  << Html(spawn) << " won all " << r.runs << " runs.</p>\n";
                any = true;
            }
    }
    if (!quiet.empty()) {
        any = true;
        h << "<p class=\"warn\">Levels where nobody passes 10 "
             "%:</p>\n<table><tr><th>level</th><th>record</th>"
             "<th class=\"l\">template</th><th>winner's share</th><th class=\"l\">play it again</th></tr>\n";
        for (const json* l : quiet) {
            int best = 0;
            // Works out the best share again, since quiet keeps only pointers to the levels and
            // not the figure found earlier.
            for (const json& p : (*l)["players"]) best = std::max(best, p.value("share", 0));
            int record = l->value("record", 1);
            h << "<tr><td>" << l->value("level", 0) << "</td><td>" << record << "</td><td class=\"l\">"
              << Html(run.records[static_cast<size_t>(record - 1)].templateName()) << "</td><td>" << best
              << " %</td><td class=\"l\"><code>" << Rerun(*l) << "</code></td></tr>\n";
        }
        h << "</table>\n";
    }
    std::vector<const json*> failed;
    for (const json& l : levels)
        if (l.contains("error")) failed.push_back(&l);
    if (!failed.empty()) {
        any = true;
        h << "<p class=\"warn\">Levels that did not come to an end:</p>\n<ul>\n";
        for (const json* l : failed)
            h << "<li>level " << l->value("level", 0) << ": " << Html(l->value("error", std::string()))
              << " (<code>" << Rerun(*l) << "</code>)</li>\n";
        h << "</ul>\n";
    }
    // Each of the warnings above sets any, so this line appears only when none of them was
    // written. A new warning has to set it too.
    if (!any) h << "<p>Nothing stands out.</p>\n";

    h << "<h2>Territory over a few levels</h2>\n";
    for (const json& l : levels) {
        if (!l.contains("chart")) continue;
        // Only the file name of the chart path is kept, as the page links to its own charts
        // folder. BuildBalanceReport does the same for report.json, and the two must agree.
        std::string file = std::filesystem::path(l["chart"].get<std::string>()).filename().string();
        int record = l.value("record", 1);
        h << "<figure><img src=\"charts/" << Html(file) << "\" alt=\"territory of level "
          << l.value("level", 0) << "\"><figcaption>level " << l.value("level", 0) << ": "
          << Html(run.records[static_cast<size_t>(record - 1)].templateName()) << ", ";
        bool first = true;
        for (const json& p : l["players"]) {
            const json& c = p["color"];
            // Exactly enough for "#", six hex digits and the closing null. Colour parts lie
            // between 0 and 1, so each gives two digits: 0.5 becomes 127.5 + 0.5 = 128, written as
            // 80.
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(c[0].get<double>() * 255 + 0.5),
                          static_cast<int>(c[1].get<double>() * 255 + 0.5),
                          static_cast<int>(c[2].get<double>() * 255 + 0.5));
            h << (first ? "" : ", ") << "<span style=\"color:" << hex << "\">■</span> "
              << Html(p.value("name", std::string())) << " " << p.value("share", 0) << " %";
            first = false;
        }
        h << "</figcaption></figure>\n";
    }
    h << "</body></html>\n";
    return h.str();
}

// Field checks for ValidateWorkerResult: each returns an empty text or what is wrong.
std::string WholeIn(const json& o, const char* key, long long lo, long long hi) {
    auto it = o.find(key);
    if (it == o.end()) return std::string("has no \"") + key + "\"";
    // Large unsigned values need the second comparison, because reading them as long long wraps
    // them: 18446744073709551615 would read as -1 and pass for a field whose lower limit is -1. A
    // number with a fraction part, even 3.0, is refused, as JSON stores it as floating point.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi ||
        (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(hi)))
        return std::string("\"") + key + "\" is not a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
    return {};
}

std::string NumberIn(const json& o, const char* key, double lo, double hi) {
    auto it = o.find(key);
    if (it == o.end()) return std::string("has no \"") + key + "\"";
    // Written as a negated "inside the range" test so that NaN, for which both comparisons are
    // false, is refused as well.
    if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi))
        return std::string("\"") + key + "\" is not a number from " + Fixed(lo, 0) + " to " + Fixed(hi, 0);
    return {};
}

std::string Kind(const json& o, const char* key, json::value_t kind, const char* name) {
    auto it = o.find(key);
    if (it == o.end()) return std::string("has no \"") + key + "\"";
    // The JSON library keeps signed and unsigned whole numbers as separate types and parses
    // non-negative ones as unsigned, so a request for an integer accepts both.
    if (it->type() != kind &&
        !(kind == json::value_t::number_integer && it->type() == json::value_t::number_unsigned))
        return std::string("\"") + key + "\" is not " + name;
    return {};
}

std::string CheckPlayer(const json& p) {
    if (!p.is_object()) return "is not an object";
    // All checks in the list run before the loop starts, and the first one in list order that
    // failed is reported. The gate and colour checks further down rely on these types being right
    // already.
    for (std::string e :
         {Kind(p, "name", json::value_t::string, "a text"),
          Kind(p, "user", json::value_t::boolean, "true or false"), WholeIn(p, "slot", 0, 64),
          WholeIn(p, "spawn", -1, 4096), WholeIn(p, "place", 1, 64), WholeIn(p, "share", 0, 100),
          WholeIn(p, "value", 0, 1000000), WholeIn(p, "neutrals", 0, 1000000000),
          Kind(p, "gates", json::value_t::object, "an object"),
          Kind(p, "color", json::value_t::array, "a list")})
        if (!e.empty()) return e;
    // Every known gate key must be present, although Rows would read a missing one as 0.
    for (const std::string& key : GateReportKeys())
        if (std::string e = WholeIn(p["gates"], key.c_str(), 0, 1000000000); !e.empty()) return "gates " + e;
    const json& c = p["color"];
    if (c.size() != 3) return "\"color\" does not have 3 parts";
    for (const json& v : c)
        if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1))
            return "\"color\" has a part that is not a number from 0 to 1";
    return {};
}

// Checks one result from the outside in: the container types first, then the elements that are
// read through them. Returns the first problem as a phrase that ValidateWorkerResult puts after
// the name of the result, or an empty text.
std::string CheckResult(const json& l, const ReportRun& run) {
    if (!l.is_object()) return "is not a JSON object";
    const long long records = static_cast<long long>(run.records.size());
    // The seed limit is 2^53 - 1, so each accepted seed can also be held exactly by a reader that
    // stores numbers as doubles.
    for (std::string e : {WholeIn(l, "level", 1, std::max(1, run.levels)), WholeIn(l, "record", 1, records),
                          WholeIn(l, "seed", 0, 9007199254740991LL)})
        if (!e.empty()) return e;
    // A failed level needs only its level, record, seed and an error text. Checking stops here, so
    // nothing is known about its other fields, and Rows and the table per record skip such levels.
    if (l.contains("error")) return Kind(l, "error", json::value_t::string, "a text");
    for (std::string e :
         {Kind(l, "players", json::value_t::array, "a list"),
          Kind(l, "timeline", json::value_t::object, "an object"),
          Kind(l, "results", json::value_t::array, "a list"), NumberIn(l, "simulated", 0, 1e9)})
        if (!e.empty()) return e;
    // Read by other tools, not by the report: checked when they are there.
    if (l.contains("duration"))
        if (std::string e = NumberIn(l, "duration", 0, 1e9); !e.empty()) return e;
    if (l.contains("finished"))
        if (std::string e = Kind(l, "finished", json::value_t::boolean, "true or false"); !e.empty())
            return e;
    if (l.contains("frames"))
        if (std::string e = WholeIn(l, "frames", 0, 1000000000000LL); !e.empty()) return e;
    const json& players = l["players"];
    // An empty list is refused here, so a level that passes without an error has at least one
    // player.
    if (players.empty() || players.size() > 64) return "\"players\" does not hold 1 to 64 players";
    for (size_t i = 0; i < players.size(); ++i)
        if (std::string e = CheckPlayer(players[i]); !e.empty())
            return "player " + std::to_string(i + 1) + " " + e;
    for (const json& r : l["results"])
        if (!r.is_string()) return "\"results\" holds something that is not a text";
    const json& t = l["timeline"];
    for (std::string e :
         {Kind(t, "time", json::value_t::array, "a list"), Kind(t, "shares", json::value_t::array, "a list")})
        if (!e.empty()) return "timeline " + e;
    // The two lists run in parallel: entry i of "shares" belongs to entry i of "time".
    if (t["time"].size() != t["shares"].size()) return "timeline has as many times as share lists";
    for (const json& v : t["time"])
        if (!v.is_number()) return "timeline \"time\" holds something that is not a number";
    for (const json& s : t["shares"]) {
        // Shares inside an entry are matched to players by position, so each list must be as long
        // as the player list.
        if (!s.is_array() || s.size() != players.size())
            return "timeline \"shares\" holds a list that does not have one share per player";
        for (const json& v : s)
            if (!v.is_number_integer()) return "timeline \"shares\" holds a share that is not a whole number";
    }
    if (l.contains("chart")) {
        const json& c = l["chart"];
        if (!c.is_string() || c.get<std::string>().empty()) return "\"chart\" is not a file name";
    }
    return {};
}

}  // namespace

// Puts the name of the result before the problem, for example: the result of level 7 player 2
// "share" is not a whole number from 0 to 100. On success error is left as it was.
bool ValidateWorkerResult(const json& level, const ReportRun& run, std::string& error) {
    std::string what = CheckResult(level, run);
    if (what.empty()) return true;
    std::string name = "a result";
    // The level number itself may be what is wrong, so it is used in the name only if it is a
    // whole number.
    if (level.is_object() && level.contains("level") && level["level"].is_number_integer())
        name = "the result of level " + std::to_string(level["level"].get<long long>());
    error = name + " " + what;
    return false;
}

// Replaces the target in one step: the text goes to a temporary file that is then renamed over it,
// so a reader finds either the old file or the complete new one. On failure the temporary file is
// removed and error names the target and the system's reason.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // The temporary file goes into the target's own folder because rename cannot move a file
    // across file systems.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0;; ++attempt) {
        std::string tmp = (dir / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                  "-" + std::to_string(attempt)))
                              .string();
        // O_EXCL makes the open fail if the name already exists, so a file left by another writer
        // is never overwritten.
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // A taken name leads to the next number, up to attempt 100; any other error ends the call
        // at once.
        if (fd < 0 && errno == EEXIST && attempt < 100) continue;
        if (fd < 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        size_t at = 0;
        while (at < text.size()) {
            // A write may take only part of the text, so the loop goes on from at, and a call
            // interrupted by a signal is simply repeated.
            ssize_t n = ::write(fd, text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        // The EIO fallback makes sure that an incomplete write never ends up with error number 0,
        // which would count as success below.
        const int writeErrno = at == text.size() ? 0 : (errno ? errno : EIO);
        const bool synced = writeErrno == 0 && ::fsync(fd) == 0;
        // Saved here because close may overwrite errno before the message is built.
        const int syncErrno = errno;
        const bool closed = ::close(fd) == 0;
        // The order matters: rename runs only after the data has been written, synced and closed,
        // so the final name is not given to a file whose contents have not reached the disk.
        if (writeErrno || !synced || !closed || ::rename(tmp.c_str(), path.c_str()) != 0) {
            // Reports the earliest failure; plain errno is right for close and rename, since
            // nothing runs between them and this line.
            const int e = writeErrno ? writeErrno : !synced ? syncErrno : errno;
            ::unlink(tmp.c_str());
            error = "cannot write " + path + ": " + std::strerror(e);
            return false;
        }
        // Syncing the folder makes the rename itself last through a crash. Its result is ignored
        // because the new file is already in place.
        if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
            ::fsync(d);
            ::close(d);
        }
        return true;
    }
}

// Produces the three texts without touching the disk. If it returns false, out has not been
// changed, because all results are checked before anything is formatted.
bool BuildBalanceReport(const ReportRun& run, const std::vector<json>& levels, ReportTexts& out,
                        std::string& error) {
    namespace fs = std::filesystem;
    std::set<long long> seen;
    for (const json& l : levels) {
        if (!ValidateWorkerResult(l, run, error)) return false;
        // A merge brings together results from several shards, and a level present twice would be
        // counted twice in the tables, so it is an error.
        if (!seen.insert(l["level"].get<long long>()).second) {
            error = "level " + std::to_string(l["level"].get<long long>()) + " has two results";
            return false;
        }
    }
    json rows = Rows(run, levels);
    json details = json::array(), failures = json::array();
    for (const json& l : levels) {
        if (l.contains("error")) {
            failures.push_back(l);
            continue;
        }
        json names = json::array();
        for (const json& p : l["players"]) names.push_back(p["name"]);
        json d = {{"level", l["level"]},         {"record", l["record"]},   {"seed", l["seed"]},
                  {"simulated", l["simulated"]}, {"results", l["results"]}, {"timeline", l["timeline"]}};
        // Adds the player names next to the shares, in the same order, so the timeline can be read
        // without the rows.
        d["timeline"]["players"] = names;
        if (l.contains("chart"))
            d["chart"] = "charts/" + fs::path(l["chart"].get<std::string>()).filename().string();
        details.push_back(std::move(d));
    }
    // Both texts have to be built before rows is moved into the document below, which leaves it
    // empty.
    out.csv = CsvText(rows);
    out.html = HtmlText(run, levels, rows);
    // Moved, not copied: a merged run of many levels holds them once.
    const size_t done = details.size();
    json doc = json::object();
    doc["seed"] = run.seed;
    doc["levels_asked"] = run.levels;
    // Uses the count taken before details is moved; afterwards its size would be 0.
    doc["levels_done"] = done;
    doc["interrupted"] = run.interrupted;
    doc["rows"] = std::move(rows);
    doc["levels"] = std::move(details);
    doc["failures"] = std::move(failures);
    // Invalid UTF-8, for instance in an error text, is replaced by a substitute character; the
    // default mode of dump would throw an exception instead.
    out.json = doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    return true;
}

// Expects dir to exist, as nothing here creates it. If the results are invalid, no file is
// written.
bool WriteBalanceReport(const std::string& dir, const ReportRun& run, const std::vector<json>& levels,
                        std::string& error) {
    namespace fs = std::filesystem;
    ReportTexts texts;
    if (!BuildBalanceReport(run, levels, texts, error)) return false;
    // Each file is replaced atomically, but the three are not replaced as a set: writing stops at
    // the first failure, so a failure at report.json leaves a new report.csv beside the previous
    // report.json and index.html.
    return WriteFileAtomically((fs::path(dir) / "report.csv").string(), texts.csv, error) &&
           WriteFileAtomically((fs::path(dir) / "report.json").string(), texts.json, error) &&
           WriteFileAtomically((fs::path(dir) / "index.html").string(), texts.html, error);
}
