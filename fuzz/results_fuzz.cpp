// A balancing run's worker result line, and a shard's results file around it: any text.
// A line the check accepts makes a report (and a comparison) without a fault; a line it refuses
// comes with a message, and the report writer refuses it the same way. A results file is read or
// refused with a message that names its folder; one written from an accepted line reads back as
// the same result.
// fuzz-seeds: fuzz/seeds/result-line.json
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/BalanceReport.h"
#include "app/BalanceReportCompare.h"
#include "app/Simulation.h"
#include "app/SimulationShard.h"

namespace {

using nlohmann::json;

const ReportRun& Run() {
    static const ReportRun run = [] {
        ReportRun r;
        r.seed = 7;
        r.levels = 1000;
        r.records = {GameLevel("Arena01", 2, false, 30), GameLevel("Arena03", 4, true, 40),
                     GameLevel("Arena02", 3, false, 30)};
        return r;
    }();
    return run;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("pa-fuzz-results-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "charts");
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ReportRun& run = Run();
    json line = json::parse(text, nullptr, false);
    std::string error;
    const bool valid = !line.is_discarded() && ValidateWorkerResult(line, run, error);
    if (!valid && !line.is_discarded() && error.empty()) std::abort();  // a refusal says why
    ReportTexts texts;
    std::string buildError;
    const std::vector<json> levels = line.is_discarded() ? std::vector<json>{} : std::vector<json>{line};
    const bool built = BuildBalanceReport(run, levels, texts, buildError);
    if (built != (valid || line.is_discarded())) std::abort();
    if (built && (texts.csv.rfind("level,record,", 0) != 0 || texts.html.empty() || texts.json.empty()))
        std::abort();
    if (!built && buildError.empty()) std::abort();
    if (valid && !line.contains("error")) {
        CompareSide a{"a", "00", run, levels}, b{"b", "01", run, levels};
        if (BuildCompareReport(a, b, 20).html.empty()) std::abort();
    }

    // The same bytes as a shard's results file.
    const auto dir = Folder();
    {
        std::ofstream out(dir / "results.json", std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ShardResults read;
    if (!ReadShardResults(dir.string(), read, error) && error.find(dir.string()) == std::string::npos)
        std::abort();

    // An accepted line of a level without a chart, written as the shard that holds it, reads back.
    if (valid && !line.contains("chart")) {
        const int level = line["level"].get<int>();
        if (line["record"].get<int>() != LevelRecord(level, 3) ||
            line["seed"].get<uint64_t>() != LevelSeed(7, level))
            return 0;
        ShardResults shard;
        shard.version = "fuzz";
        shard.seed = 7;
        shard.levels = 1000;
        shard.shard = (level - 1) % 1000 + 1;
        shard.shards = 1000;
        shard.interrupted = true;  // it holds one level of its share, or none
        shard.records = run.records;
        shard.results = {line};
        if (!WriteShardResults(dir.string(), shard, error) || !ReadShardResults(dir.string(), read, error) ||
            read.results.size() != 1 || read.results[0] != line)
            std::abort();
    }
    return 0;
}
