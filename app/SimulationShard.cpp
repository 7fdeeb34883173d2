/*
 * Splits a run's levels into shards, stores each shard's results as results.json and joins them
 * again. ShardLevels fixes which levels a shard holds; WriteShardResults and ReadShardResults are
 * the two ends of the format and must change together, since the reader recomputes hashes, records
 * and seeds that the writer put in. RunMerge reads the given folders, collects the problems it
 * finds and writes only when there are none. PrepareReportFolder guards the output: it accepts a
 * new or empty folder or one that IsOurReport recognises.
 */
#include "app/SimulationShard.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/BalanceReport.h"
#include "app/Simulation.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFormat = "paint-arena balancing results";
// The file begins with these bytes, so that a report folder of ours is known without reading it all.
const std::string kLead = std::string("{\"format\":\"") + kFormat + "\",";

// The FNV-1a step for each byte: xor, then multiply. Passing the last result back in as h goes on
// with the same hash, which is how the results are summed line by line. The bytes are taken as
// unsigned so that values above 127 do not spread their sign into the upper bits.
uint64_t Fnv(uint64_t h, const std::string& s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
// Writer and reader both start here; another value would make the checksums in existing reports
// fail.
constexpr uint64_t kFnvOffset = 1469598103934665603ull;

// Reads a whole file into out, or sets error and leaves out alone. symlink_status looks at the
// name itself, so a link is turned down as not a plain file even when it points at one.
bool ReadWhole(const fs::path& path, std::string& out, std::string& error) {
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) {
        error = path.string() + " is missing";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = path.string() + " is not a plain file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // Only the state of in counts: a failed open is caught here, while an empty file merely sets
    // the fail bit of s and passes as empty text.
    if (!in && !in.eof()) {
        error = "cannot read " + path.string();
        return false;
    }
    out = s.str();
    return true;
}

// Decides whether a non-empty folder may be reused. The cheap test comes first: only the opening
// bytes of results.json are read. Otherwise report.json or compare.json must be an object with the
// named keys; a missing file or broken JSON just counts as no match.
bool IsOurReport(const fs::path& dir) {
    std::ifstream in(dir / "results.json", std::ios::binary);
    std::string lead(kLead.size(), '\0');
    if (in.read(lead.data(), static_cast<std::streamsize>(lead.size())) && lead == kLead) return true;
    // A report written before results.json was kept, or an A/B comparison.
    std::string text, error;
    if (ReadWhole(dir / "report.json", text, error)) {
        json doc = json::parse(text, nullptr, false);
        if (doc.is_object() && doc.contains("levels_asked") && doc.contains("rows") &&
            doc.contains("failures"))
            return true;
    }
    if (ReadWhole(dir / "compare.json", text, error)) {
        json doc = json::parse(text, nullptr, false);
        if (doc.is_object() && doc.contains("levels_paired") && doc.contains("figures")) return true;
    }
    return false;
}

// Drops the folder part, so charts/level-7.png gives level-7.png and the name can be joined to
// another report's charts/. The result must have a string under chart: get throws on another type.
std::string ChartName(const json& result) {
    return fs::path(result["chart"].get<std::string>()).filename().string();
}

}  // namespace

// Deals the levels out in turn: 10 levels in 3 shards give shard 2 the levels 2, 5 and 8. The list
// is ascending, and it is empty when shard is above levels. shards must be at least 1, or the loop
// would not advance.
std::vector<int> ShardLevels(int levels, int shard, int shards) {
    std::vector<int> out;
    for (int i = shard; i <= levels; i += shards) out.push_back(i);
    return out;
}

// With subfolders this also makes charts/ and logs/ and clears out the pictures and logs of an
// earlier run, so a caller should have its other checks behind it by then. On failure error says
// why.
bool PrepareReportFolder(const std::string& dirName, std::string& error, bool subfolders) {
    const fs::path dir(dirName);
    std::error_code ec;
    auto st = fs::status(dir, ec);
    if (!fs::exists(st)) {
        // create_directories also returns false when there was nothing to create, so only a set ec
        // is an error.
        if (!fs::create_directories(dir, ec) && ec) {
            error = "cannot make the folder " + dirName + ": " + ec.message();
            return false;
        }
    } else if (!fs::is_directory(st)) {
        error = dirName + " is not a folder";
        return false;
    } else if (!fs::is_empty(dir, ec) && !IsOurReport(dir)) {
        error =
            dirName +
            " holds files that are not a report of paint-arena; give a new or an empty folder (nothing in " +
            dirName + " was changed)";
        return false;
    }
    if (!subfolders) return true;
    // ours[i] goes with subs[i]. regex_match wants the whole name to fit, so level-7.png.bak
    // stays.
    static const std::regex ours[] = {std::regex(R"(level-[0-9]+\.png)"),
                                      std::regex(R"(worker-[0-9]+\.log)")};
    const char* subs[] = {"charts", "logs"};
    // Both names are checked before the loop below removes anything; otherwise a bad logs entry
    // would be found after the old charts were gone, and the message that nothing was changed
    // would be untrue.
    for (int i = 0; i < 2; ++i) {
        const fs::path sub = dir / subs[i];
        auto s = fs::symlink_status(sub, ec);
        if (fs::exists(s) && !fs::is_directory(s)) {
            error = sub.string() + " is not a folder (a link or a file is in its place); nothing was changed";
            return false;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const fs::path sub = dir / subs[i];
        if (fs::exists(fs::symlink_status(sub, ec))) {
            // An earlier run's pictures and logs; files of other names are left alone.
            for (const auto& e : fs::directory_iterator(sub, ec))
                if (std::regex_match(e.path().filename().string(), ours[i])) fs::remove(e.path(), ec);
        } else if (!fs::create_directory(sub, ec)) {
            error = "cannot make the folder " + sub.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
    }
    return true;
}

// The checksum covers the dumped results only, without the commas and line breaks between them,
// and the reader dumps each parsed result again to compare: both must use the same dump arguments.
// The chart files must already be in dir/charts, as their hashes are taken from disk.
bool WriteShardResults(const std::string& dir, const ShardResults& shard, std::string& error) {
    std::string body;
    uint64_t checksum = kFnvOffset;
    json charts = json::object();
    for (size_t i = 0; i < shard.results.size(); ++i) {
        const json& r = shard.results[i];
        std::string line = r.dump(-1, ' ', false, json::error_handler_t::replace);
        checksum = Fnv(checksum, line);
        body += (i ? ",\n" : "\n") + line;
        if (r.contains("chart") && r["chart"].is_string()) {
            std::string text;
            const std::string name = ChartName(r);
            if (ReadWhole(fs::path(dir) / "charts" / name, text, error))
                charts[name] = HashToHex(Fnv(kFnvOffset, text));
        }
    }
    json files = json::array();
    for (const auto& f : shard.content.files) files.push_back({f.path, HashToHex(f.hash)});
    json records = json::array();
    for (const auto& m : shard.records)
        records.push_back({{"テンプレート名", m.templateName()},
                           {"プレイヤー数", m.playerCount()},
                           {"ユーザーランダム配置", m.enableRandomPlaceUser()},
                           {"時間", m.gameTime()}});
    json header = {{"version", shard.version},
                   {"seed", shard.seed},
                   {"levels", shard.levels},
                   {"shard", shard.shard},
                   {"shards", shard.shards},
                   {"interrupted", shard.interrupted},
                   {"content", {{"total", HashToHex(shard.content.total)}, {"files", files}}},
                   {"records", records},
                   {"charts", charts},
                   {"checksum", HashToHex(checksum)}};
    // Put together by hand so that the file opens with exactly the bytes of kLead, which
    // IsOurReport looks for, and keeps one result to a line.
    const std::string text = kLead +
                             "\n\"header\":" + header.dump(-1, ' ', false, json::error_handler_t::replace) +
                             ",\n\"results\":[" + body + "\n]}\n";
    return WriteFileAtomically((fs::path(dir) / "results.json").string(), text, error);
}

// Reads and checks a shard from the outside in: JSON, header fields, content hashes, level list,
// checksum, then each level with its chart. It stops at the first problem with error set, and out
// may then be partly filled.
bool ReadShardResults(const std::string& dirName, ShardResults& out, std::string& error) {
    const fs::path dir(dirName);
    out = {};
    std::string text;
    if (!fs::is_directory(dir)) {
        error = dirName + " is not a folder";
        return false;
    }
    if (!ReadWhole(dir / "results.json", text, error)) {
        error = dirName + " is not a report of a balancing run: " + error;
        return false;
    }
    const std::string file = (dir / "results.json").string();
    json doc = json::parse(text, nullptr, false);
    const bool ours = doc.is_object() && doc.contains("format") && doc["format"].is_string() &&
                      doc["format"].get<std::string>() == kFormat;
    if (doc.is_discarded() || !ours) {
        error = file + " is damaged: " +
                (doc.is_discarded() ? "it is not whole JSON" : "it is not a results file of paint-arena");
        return false;
    }
    auto bad = [&](const std::string& what) {
        error = file + " is damaged: " + what;
        return false;
    };
    if (!doc.contains("header") || !doc["header"].is_object() || !doc.contains("results") ||
        !doc["results"].is_array())
        return bad("it has no header or no results");
    const json& h = doc["header"];
    // Takes an integer from the header if it lies within lo and hi. An unsigned value too big for
    // long long turns negative and so falls below lo, which is 0 or 1 in the calls below.
    auto whole = [&](const char* key, long long lo, long long hi, long long& v) {
        if (!h.contains(key) || !h[key].is_number_integer() || h[key].get<long long>() < lo ||
            h[key].get<long long>() > hi)
            return false;
        v = h[key].get<long long>();
        return true;
    };
    long long seed = 0, levels = 0, shard = 0, shards = 0;
    // The order matters: shards must be read before it can serve as the upper limit of shard, so
    // shard 4 of 3 is refused. The seed limit is 2^53 - 1.
    if (!whole("seed", 0, 9007199254740991LL, seed) || !whole("levels", 1, 10000000, levels) ||
        !whole("shards", 1, 100000, shards) || !whole("shard", 1, shards, shard))
        return bad("its seed, level count or shard number is missing or out of range");
    // Type and presence are checked before use: get throws on a wrong type, and [] on a const
    // object must not be given a missing key.
    if (!h.contains("version") || !h["version"].is_string() || !h.contains("interrupted") ||
        !h["interrupted"].is_boolean() || !h.contains("checksum") || !h["checksum"].is_string() ||
        !h.contains("charts") || !h["charts"].is_object() || !h.contains("records") ||
        !h["records"].is_array() || !h.contains("content") || !h["content"].is_object())
        return bad("its header lacks a field");
    out.version = h["version"].get<std::string>();
    out.seed = static_cast<uint64_t>(seed);
    out.levels = static_cast<int>(levels);
    out.shard = static_cast<int>(shard);
    out.shards = static_cast<int>(shards);
    out.interrupted = h["interrupted"].get<bool>();
    const json& c = h["content"];
    if (!c.contains("total") || !c["total"].is_string() ||
        !HexToHash(c["total"].get<std::string>(), out.content.total) || !c.contains("files") ||
        !c["files"].is_array())
        return bad("its content fingerprint is unreadable");
    for (const json& f : c["files"]) {
        ContentFile cf;
        if (!f.is_array() || f.size() != 2 || !f[0].is_string() || !f[1].is_string() ||
            !HexToHash(f[1].get<std::string>(), cf.hash))
            return bad("its content fingerprint is unreadable");
        cf.path = f[0].get<std::string>();
        out.content.files.push_back(std::move(cf));
    }
    // The total is worked out again from the list, so a change to either one shows.
    if (CombineContentHash(out.content.files) != out.content.total)
        return bad("its content fingerprint does not add up");
    for (const json& r : h["records"]) {
        if (!r.is_object() || !r.contains("テンプレート名") || !r["テンプレート名"].is_string() ||
            !r.contains("プレイヤー数") || !r["プレイヤー数"].is_number_integer() ||
            r["プレイヤー数"].get<long long>() < 1 ||
            r["プレイヤー数"].get<long long>() > GameLevel::MaxPlayers ||
            !r.contains("ユーザーランダム配置") || !r["ユーザーランダム配置"].is_boolean() ||
            !r.contains("時間") || !r["時間"].is_number_integer() || r["時間"].get<long long>() < 1 ||
            r["時間"].get<long long>() > GameLevel::MaxSeconds)
            return bad("a record of its level list is unreadable");
        out.records.emplace_back(r["テンプレート名"].get<std::string>(), r["プレイヤー数"].get<uint32_t>(),
                                 r["ユーザーランダム配置"].get<bool>(), r["時間"].get<int32_t>());
    }
    if (out.records.empty()) return bad("its level list is empty");

    // Must run before the loop below moves the results out of doc.
    uint64_t checksum = kFnvOffset;
    for (const json& r : doc["results"])
        checksum = Fnv(checksum, r.dump(-1, ' ', false, json::error_handler_t::replace));
    if (HashToHex(checksum) != h["checksum"].get<std::string>())
        return bad("its results do not match their checksum (the file was changed or cut)");

    ReportRun run;
    run.seed = out.seed;
    run.levels = out.levels;
    run.records = out.records;
    const std::vector<int> expected = ShardLevels(out.levels, out.shard, out.shards);
    // at walks through expected as the results ascend. For levels 2, 5, 8 a result for 8 straight
    // after 2 skips 5, which is left to the count at the end; a second 2 or a 3 does not match the
    // entry reached and is refused.
    size_t at = 0;
    const json& charts = h["charts"];
    size_t chartsSeen = 0;
    for (json& r : doc["results"]) {
        std::string what;
        if (!ValidateWorkerResult(r, run, what)) return bad(what);
        const int level = r["level"].get<int>();
        while (at < expected.size() && expected[at] < level) ++at;
        if (at == expected.size() || expected[at] != level)
            return bad("level " + std::to_string(level) + " is not in shard " + std::to_string(out.shard) +
                       "/" + std::to_string(out.shards) + " or comes twice");
        ++at;
        // Both follow from the run's numbers and are worked out again here, so a result from
        // another run does not slip in.
        if (r["record"].get<int>() != LevelRecord(level, static_cast<int>(out.records.size())) ||
            r["seed"].get<uint64_t>() != LevelSeed(out.seed, level))
            return bad("level " + std::to_string(level) +
                       " has another record or seed than the run gives it");
        if (r.contains("chart")) {
            const std::string name = ChartName(r);
            if (name != "level-" + std::to_string(level) + ".png")
                return bad("level " + std::to_string(level) + " names the chart " + name);
            std::string png, e;
            if (!charts.contains(name) || !charts[name].is_string())
                return bad("the chart " + name + " has no checksum");
            if (!ReadWhole(dir / "charts" / name, png, e)) return bad("the chart " + e);
            if (HashToHex(Fnv(kFnvOffset, png)) != charts[name].get<std::string>())
                return bad("the chart " + (dir / "charts" / name).string() + " does not match its checksum");
            ++chartsSeen;
        }
        out.results.push_back(std::move(r));
    }
    // Each level adds at most one chart under its own name, so equal counts mean that no listed
    // chart is left over.
    if (chartsSeen != charts.size()) return bad("it lists charts that no level has");
    if (!out.interrupted && out.results.size() != expected.size())
        return bad("it holds " + std::to_string(out.results.size()) + " of its " +
                   std::to_string(expected.size()) + " levels");
    return true;
}

// Joins shard folders in two stages. First it gathers problems rather than stopping at the first,
// so that one call names them together, and returns 1 if there are any; after that it builds and
// writes the report. Past that check the shards cover each level exactly once.
int RunMerge(const Options& options) {
    const std::string outDir = options.reportDir;
    std::vector<std::string> problems;
    std::vector<ShardResults> shards;
    std::vector<std::string> names;
    std::error_code ec;
    // weakly_canonical resolves links and .. and also takes a path that does not exist yet, so out
    // and ./out compare equal. Merging into a source folder must be refused because
    // PrepareReportFolder would delete its charts before they are copied.
    const fs::path outReal = fs::weakly_canonical(outDir, ec);
    for (const std::string& dir : options.mergeDirs) {
        if (fs::weakly_canonical(dir, ec) == outReal) {
            problems.push_back(dir + " is the folder the merged report goes to; give another --report");
            continue;
        }
        ShardResults s;
        std::string error;
        if (!ReadShardResults(dir, s, error)) {
            problems.push_back(error);
            continue;
        }
        shards.push_back(std::move(s));
        names.push_back(dir);
    }
    if (!shards.empty()) {
        // The first shard read sets the run; any other that differs belongs to another one.
        const ShardResults& ref = shards.front();
        auto shardName = [&](size_t i) {
            return names[i] + " (shard " + std::to_string(shards[i].shard) + "/" +
                   std::to_string(shards[i].shards) + ")";
        };
        if (ref.version != PA_VERSION)
            problems.push_back(shardName(0) + " was played by paint-arena " + ref.version + ", this is " +
                               PA_VERSION);
        for (size_t i = 1; i < shards.size(); ++i) {
            const ShardResults& s = shards[i];
            const std::string other = " than " + names[0];
            // Chained with else, so a shard is reported for its first difference only: with
            // another seed the rest need not match.
            if (s.version != ref.version)
                problems.push_back(shardName(i) + " was played by paint-arena " + s.version + ", " +
                                   names[0] + " by " + ref.version);
            else if (s.seed != ref.seed)
                problems.push_back(shardName(i) + " belongs to another run: seed " + std::to_string(s.seed) +
                                   ", " + names[0] + " has seed " + std::to_string(ref.seed));
            else if (s.levels != ref.levels || s.shards != ref.shards)
                problems.push_back(shardName(i) + " belongs to another run: " + std::to_string(s.levels) +
                                   " levels in " + std::to_string(s.shards) + " shards, " + names[0] +
                                   " has " + std::to_string(ref.levels) + " in " +
                                   std::to_string(ref.shards));
            else if (s.content.total != ref.content.total)
                problems.push_back(shardName(i) + " was played on other content" + other + ": " +
                                   DescribeContentDifference(ref.content.files, s.content.files));
            else if (s.records != ref.records)
                problems.push_back(shardName(i) + " has another level list" + other);
        }
        std::map<int, std::vector<size_t>> byIndex;
        for (size_t i = 0; i < shards.size(); ++i) {
            byIndex[shards[i].shard].push_back(i);
            if (shards[i].interrupted)
                problems.push_back(
                    shardName(i) + " was interrupted: it holds " + std::to_string(shards[i].results.size()) +
                    " of its " +
                    std::to_string(ShardLevels(ref.levels, shards[i].shard, shards[i].shards).size()) +
                    " levels; play it again");
        }
        for (auto& [k, list] : byIndex)
            if (list.size() > 1) {
                std::string which;
                for (size_t i : list) which += (which.empty() ? "" : ", ") + names[i];
                problems.push_back("shard " + std::to_string(k) + "/" + std::to_string(ref.shards) +
                                   " comes more than once: " + which);
            }
        std::string missing;
        int missingCount = 0;
        // missingCount goes on past 20 while the list does not: with 25 missing, 20 are named and
        // "and 5 more" follows.
        for (int k = 1; k <= ref.shards; ++k)
            if (!byIndex.count(k) && ++missingCount <= 20)
                missing += (missing.empty() ? "" : ", ") + std::to_string(k);
        if (missingCount)
            problems.push_back(
                (missingCount == 1 ? "shard " : "shards ") + missing +
                (missingCount > 20 ? " and " + std::to_string(missingCount - 20) + " more" : "") + " of " +
                std::to_string(ref.shards) + (missingCount == 1 ? " is" : " are") +
                " missing (no folder given holds " + (missingCount == 1 ? "it" : "them") + ")");
    }
    if (!problems.empty() || shards.empty()) {
        for (const auto& p : problems) std::fprintf(stderr, "paint-arena: --merge: %s\n", p.c_str());
        std::fprintf(stderr, "paint-arena: --merge: nothing was written\n");
        return 1;
    }

    const ShardResults& ref = shards.front();
    ShardResults whole;
    whole.version = ref.version;
    whole.seed = ref.seed;
    whole.levels = ref.levels;
    whole.content = ref.content;
    whole.records = ref.records;
    // Moves the results out, so from here on the shards' own results must not be read.
    for (auto& s : shards)
        for (auto& r : s.results) whole.results.push_back(std::move(r));
    std::sort(whole.results.begin(), whole.results.end(),
              [](const json& a, const json& b) { return a["level"].get<int>() < b["level"].get<int>(); });
    ReportRun run;
    run.seed = whole.seed;
    run.levels = whole.levels;
    run.records = whole.records;
    ReportTexts texts;
    std::string error;
    // Built in memory before the folder is prepared: if this fails, the output folder is as it
    // was.
    if (!BuildBalanceReport(run, whole.results, texts, error)) {
        std::fprintf(stderr, "paint-arena: --merge: %s; nothing was written\n", error.c_str());
        return 1;
    }
    if (!PrepareReportFolder(outDir, error)) {
        std::fprintf(stderr, "paint-arena: --merge: --report: %s\n", error.c_str());
        return 1;
    }
    std::map<int, size_t> shardOf;
    for (size_t i = 0; i < shards.size(); ++i) shardOf[shards[i].shard] = i;
    for (const json& r : whole.results) {
        if (!r.contains("chart")) continue;
        const int level = r["level"].get<int>();
        // The inverse of ShardLevels: with 3 shards level 8 gives 7 % 3 + 1 = 2.
        const int k = (level - 1) % ref.shards + 1;
        std::string png;
        const std::string name = ChartName(r);
        // The charts are copied before WriteShardResults below, which hashes them in the output
        // folder.
        if (!ReadWhole(fs::path(names[shardOf[k]]) / "charts" / name, png, error) ||
            !WriteFileAtomically((fs::path(outDir) / "charts" / name).string(), png, error)) {
            std::fprintf(stderr, "paint-arena: --merge: %s\n", error.c_str());
            return 1;
        }
    }
    const fs::path out(outDir);
    if (!WriteShardResults(outDir, whole, error) ||
        !WriteFileAtomically((out / "report.csv").string(), texts.csv, error) ||
        !WriteFileAtomically((out / "report.json").string(), texts.json, error) ||
        !WriteFileAtomically((out / "index.html").string(), texts.html, error)) {
        std::fprintf(stderr, "paint-arena: --merge: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "merge: %zu shards, %zu levels, seed %llu: report in %s (report.csv, report.json, index.html)\n",
        shards.size(), whole.results.size(), static_cast<unsigned long long>(whole.seed), outDir.c_str());
    return 0;
}
