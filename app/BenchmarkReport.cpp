#include "app/BenchmarkReport.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The second field of statm counts resident pages: 25,600 pages of 4096 bytes give 25,600 * 4 =
// 102,400 KB. A file that cannot be opened or parsed gives 0.
long CurrentRssKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The kernel's high-water mark of the resident set ("VmHWM"), 0 when it cannot be read.
long HighWaterRssKb() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank, without interpolation: adding 0.5 before the cast rounds to the closest index.
    // For 600 values and p = 50 that is 0.5 * 599 + 0.5 = 300, the upper of the two middle values.
    size_t i = static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void PrintPercentiles(const char* what, const Marlow::FrameTimeHistogram& h) {
    std::printf("benchmark: %s p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n", what, h.Percentile(50),
                h.Percentile(90), h.Percentile(99), h.Percentile(100));
}

}  // namespace

// The interval is taken here, when the caller hands over a frame: from one hand-over to the
// next is one presented frame, pacing wait included.
void BenchmarkReport::AddFrame(double workMs, double cpuMs, bool playing) {
    const Clock::time_point now = Clock::now();
    if (frameMs_.count() > 0)
        intervalMs_.Add(std::chrono::duration<double, std::milli>(now - lastFrame_).count());
    lastFrame_ = now;
    if (frameMs_.count() % kRssSampleFrames == 0) peakRssKb_ = std::max(peakRssKb_, CurrentRssKb());
    frameMs_.Add(workMs);
    if (playing) {
        // A level's CPU figures are kept only while every one of its frames has one.
        if (cpuMs >= 0 && levelCpuMs_.size() == levelMs_.size()) levelCpuMs_.push_back(cpuMs);
        levelMs_.push_back(workMs);
    } else {
        CloseLevel();
    }
}

double BenchmarkReport::ProcessCpuSeconds() {
#if defined(__EMSCRIPTEN__)
    return -1;
#else
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0) return -1;
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
#endif
}

double BenchmarkReport::ThreadCpuMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(__EMSCRIPTEN__)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
#endif
    return -1;
}

void BenchmarkReport::CloseLevel() {
    constexpr size_t window = static_cast<size_t>(kWindowSeconds * 60);  // frames at 60 a second
    if (levelMs_.size() >= 2 * window) {
        const auto first = levelMs_.begin() + static_cast<long>(window);
        const auto last = levelMs_.end() - static_cast<long>(window);
        LevelCost cost{static_cast<double>(levelMs_.size()) / 60.0, Percentile({levelMs_.begin(), first}, 50),
                       Percentile({last, levelMs_.end()}, 50)};
        if (levelCpuMs_.size() == levelMs_.size()) {
            cost.startCpuMs =
                Percentile({levelCpuMs_.begin(), levelCpuMs_.begin() + static_cast<long>(window)}, 50);
            cost.endCpuMs =
                Percentile({levelCpuMs_.end() - static_cast<long>(window), levelCpuMs_.end()}, 50);
        }
        levelCosts_.push_back(cost);
    }
    levelMs_.clear();
    levelCpuMs_.clear();
}

void BenchmarkReport::LevelEnded() {
    CloseLevel();
    long rss = CurrentRssKb();
    peakRssKb_ = std::max(peakRssKb_, rss);
    if (++levels_ == 1) rssAfterFirstKb_ = rss;
    if (levels_ == 10) rssAfterTenthKb_ = rss;
    rssAfterLastKb_ = rss;
}

// ru_maxrss and VmHWM are both the kernel's high-water mark, which it raises only now and then
// (when pages are unmapped, at exit): a growing process can be resident above it for a long
// time. The live figure is taken with it, at every sample and now.
long BenchmarkReport::PeakRssKb() const {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return std::max({peakRssKb_, static_cast<long>(u.ru_maxrss), HighWaterRssKb(), CurrentRssKb()});
}

void BenchmarkReport::Print(double simulatedSeconds) const {
    double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    std::printf("benchmark: frames %llu, simulated %.1f s, wall %.2f s, %.1f x real time\n",
                static_cast<unsigned long long>(frameMs_.count()), simulatedSeconds, wall,
                wall > 0 ? simulatedSeconds / wall : 0.0);
    const double cpu = ProcessCpuSeconds() - startCpuSeconds_;
    if (cpu >= 0 && simulatedSeconds > 0)
        std::printf("benchmark: CPU time %.3f s per simulated second (the process, all its threads)\n",
                    cpu / simulatedSeconds);
    PrintPercentiles("work time (frame without pacing wait)", frameMs_);
    PrintPercentiles("frame interval (start to start)", intervalMs_);
    double worst = 0, worstCpu = -1;
    for (size_t i = 0; i < levelCosts_.size(); ++i) {
        const LevelCost& c = levelCosts_[i];
        const double ratio = c.startMs > 0 ? c.endMs / c.startMs : 0;
        const double cpuRatio = c.startCpuMs > 0 ? c.endCpuMs / c.startCpuMs : -1;
        worst = std::max(worst, ratio);
        worstCpu = std::max(worstCpu, cpuRatio);
        if (i >= 10) continue;
        std::printf(
            "benchmark: level %zu, %.0f s of play: work time p50 %.3f ms over the first %.0f s, %.3f ms "
            "over the last (%.2fx)\n",
            i + 1, c.seconds, c.startMs, kWindowSeconds, c.endMs, ratio);
        if (cpuRatio >= 0)
            std::printf(
                "benchmark: level %zu, main thread CPU time p50 %.3f ms over the first %.0f s, %.3f ms "
                "over the last (%.2fx)\n",
                i + 1, c.startCpuMs, kWindowSeconds, c.endCpuMs, cpuRatio);
    }
    if (!levelCosts_.empty()) {
        std::printf("benchmark: %zu levels of at least %.0f s, largest end-to-start work time ratio %.2fx",
                    levelCosts_.size(), 2 * kWindowSeconds, worst);
        if (worstCpu >= 0) std::printf(", main thread CPU time %.2fx", worstCpu);
        std::printf("\n");
    }
    std::printf("benchmark: peak resident memory %.1f MiB\n", PeakRssKb() / 1024.0);
    const std::string memory =
        ResidentMemoryLine(levels_, rssAfterFirstKb_, rssAfterTenthKb_, rssAfterLastKb_);
    if (!memory.empty()) std::printf("%s\n", memory.c_str());
}

// Resident memory after the first level, after ten (more than one pass through the level list)
// and after the last: flat from the tenth on means nothing grows level by level. Each level is
// named once, however many were played.
std::string BenchmarkReport::ResidentMemoryLine(int levels, long firstKb, long tenthKb, long lastKb) {
    if (levels <= 0) return {};
    std::string line = "benchmark: resident memory";
    const char* separator = " ";
    auto add = [&](int level, long kb) {
        char part[64];
        std::snprintf(part, sizeof part, "%safter level %d: %.1f MiB", separator, level, kb / 1024.0);
        line += part;
        separator = ", ";
    };
    add(1, firstKb);
    // For 10 levels this is skipped and the line names levels 1 and 10; for 11 it names 1, 10 and
    // 11.
    if (levels > 10) add(10, tenthKb);
    if (levels > 1) add(levels, lastKb);
    return line;
}
