#include "app/BenchmarkReport.h"

#include <sys/resource.h>
#include <unistd.h>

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

}  // namespace

void BenchmarkReport::LevelEnded() {
    long rss = CurrentRssKb();
    if (++levels_ == 1) rssAfterFirstKb_ = rss;
    if (levels_ == 10) rssAfterTenthKb_ = rss;
    rssAfterLastKb_ = rss;
}

void BenchmarkReport::Print(double simulatedSeconds) const {
    double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    std::printf("benchmark: frames %llu, simulated %.1f s, wall %.2f s, %.1f x real time\n",
                static_cast<unsigned long long>(frameMs_.count()), simulatedSeconds, wall,
                wall > 0 ? simulatedSeconds / wall : 0.0);
    std::printf("benchmark: frame time p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                frameMs_.Percentile(50), frameMs_.Percentile(90), frameMs_.Percentile(99), frameMs_.Percentile(100));
    std::printf("benchmark: peak resident memory %.1f MiB\n", PeakRssKb() / 1024.0);
    // Resident memory after the first level, after ten (more than one pass through the level
    // list) and after the last: flat from the tenth on means nothing grows level by level.
    if (levels_ > 0) {
        std::printf("benchmark: resident memory after level 1: %.1f MiB", rssAfterFirstKb_ / 1024.0);
        if (levels_ >= 10) std::printf(", after level 10: %.1f MiB", rssAfterTenthKb_ / 1024.0);
        std::printf(", after level %d: %.1f MiB\n", levels_, rssAfterLastKb_ / 1024.0);
    }
}
