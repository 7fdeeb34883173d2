#pragma once
// Log lines at information and error level. Lines go to stderr (unless muted) and to an
// in-memory record that tests can read.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Error = 1, None = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    void Info(const std::string& text) { Write(LogLevel::Info, text); }
    void Error(const std::string& text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, const std::string& text);

    // Lines below this level are dropped everywhere.
    void SetLevel(LogLevel level) { level_ = level; }
    LogLevel level() const { return level_; }
    // Stops or resumes printing to stderr; the record keeps filling.
    void SetMuted(bool muted) { muted_ = muted; }
    // Extra receiver of every line that passes the level (the app's --log file, say).
    void SetSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

    const std::vector<LogLine>& lines() const { return lines_; }
    // The texts of every recorded line, optionally only those of one level.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel only) const;
    bool Contains(const std::string& text) const;
    void ClearRecord() { lines_.clear(); }
    // Keeps at most this many lines in memory (oldest dropped); 0 keeps none.
    void SetRecordLimit(size_t n) { recordLimit_ = n; }

    static LogLevel ParseLevel(const std::string& name, bool* ok = nullptr);

  private:
    LogLevel level_ = LogLevel::Info;
    bool muted_ = false;
    size_t recordLimit_ = 100000;
    std::vector<LogLine> lines_;
    std::function<void(const LogLine&)> sink_;
};

}  // namespace engine
