/*
 * Filters, prints and records log lines along one path: Write drops what is below the level, then
 * offers the same line to stderr, the sink and the in-memory record, and the queries read that
 * record alone.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/InputBudget.h"

namespace engine {

void Log::Write(LogLevel level, const std::string& text) {
    if (level < level_) return;
    // Messages cut what they repeat from files; this is the last guard for one that does not.
    LogLine line{level,
                 text.size() > budget::kLogLineBytes ? CutForMessage(text, budget::kLogLineBytes) : text};
    if (!muted_) {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "ERROR: " : "", line.text.c_str());
    }
    // Runs before the limit check, so the sink still gets lines when nothing is recorded, and
    // before the line is moved into the record.
    if (sink_) sink_(line);
    if (recordLimit_ == 0) return;
    if (lines_.size() >= recordLimit_) lines_.erase(lines_.begin(), lines_.begin() + recordLimit_ / 2);
    lines_.push_back(std::move(line));
}

std::vector<std::string> Log::Texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> Log::Texts(LogLevel only) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == only) out.push_back(l.text);
    return out;
}

bool Log::Contains(const std::string& text) const {
    for (auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

// Names match by exact case; an unknown one gives Info and sets *ok to false.
LogLevel Log::ParseLevel(const std::string& name, bool* ok) {
    if (ok) *ok = true;
    if (name == "info") return LogLevel::Info;
    if (name == "error") return LogLevel::Error;
    if (name == "none") return LogLevel::None;
    if (ok) *ok = false;
    return LogLevel::Info;
}

}  // namespace engine
