#include "app/BenchmarkReport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long CurrentRssKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

void BenchmarkReport::LevelEnded() { rssPerLevelKb_.push_back(CurrentRssKb()); }

void BenchmarkReport::Print(double simulatedSeconds) const {
    double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    std::printf("benchmark: frames %zu, simulated %.1f s, wall %.2f s, %.1f x real time\n", frameMs_.size(),
                simulatedSeconds, wall, wall > 0 ? simulatedSeconds / wall : 0.0);
    std::printf("benchmark: frame time p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(frameMs_, 50), Percentile(frameMs_, 90), Percentile(frameMs_, 99),
                Percentile(frameMs_, 100));
    std::printf("benchmark: peak resident memory %.1f MiB\n", PeakRssKb() / 1024.0);
    // Resident memory after the first level, after ten (more than one pass through the level
    // list) and after the last: flat from the tenth on means nothing grows level by level.
    const auto& rss = rssPerLevelKb_;
    if (!rss.empty()) {
        std::printf("benchmark: resident memory after level 1: %.1f MiB", rss.front() / 1024.0);
        if (rss.size() >= 10) std::printf(", after level 10: %.1f MiB", rss[9] / 1024.0);
        std::printf(", after level %zu: %.1f MiB\n", rss.size(), rss.back() / 1024.0);
    }
}
