#include "app/ReplayFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/ParseNumber.h"

namespace {

constexpr const char* kMagic = "paint-arena replay";

std::string FormatDouble(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

bool IsPointer(ReplayEvent::Kind k) {
    using K = ReplayEvent::Kind;
    return k == K::Down || k == K::Move || k == K::Up || k == K::Cancel;
}

// Splits on single spaces; an empty field (two spaces, a trailing space) is kept as empty.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t sp = line.find(' ', start);
        out.push_back(line.substr(start, sp - start));
        if (sp == std::string::npos) break;
        start = sp + 1;
    }
    return out;
}

bool ToDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ToFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Walks the text line by line and keeps the place for messages.
class Reader {
  public:
    Reader(const std::string& text, const std::string& name) : text_(text), name_(name) {}

    // False at the end of the text. A last line without its newline is reported as truncated.
    bool Next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        lineStart_ = pos_;
        ++lineNo_;
        size_t nl = text_.find('\n', pos_);
        if (nl == std::string::npos) {
            line = text_.substr(pos_);
            pos_ = text_.size();
            unterminated_ = true;
        } else {
            line = text_.substr(pos_, nl - pos_);
            pos_ = nl + 1;
        }
        return true;
    }
    bool unterminated() const { return unterminated_; }
    size_t size() const { return text_.size(); }

    // "FILE: line 12 (byte offset 345): what" or with the frame for frame lines.
    std::string At(const std::string& what, int frame = 0) const {
        std::string where = name_ + ": line " + std::to_string(lineNo_);
        if (frame > 0)
            where += " (frame " + std::to_string(frame) + ", byte offset " + std::to_string(lineStart_) + ")";
        else
            where += " (byte offset " + std::to_string(lineStart_) + ")";
        return where + ": " + what;
    }

  private:
    const std::string& text_;
    const std::string& name_;
    size_t pos_ = 0, lineStart_ = 0;
    int lineNo_ = 0;
    bool unterminated_ = false;
};

bool ParseFrame(const std::vector<std::string>& f, ReplayFrame& frame, std::string& why) {
    if (f.size() < 3) return why = "a frame line needs its time step and wall clock", false;
    if (!ToFloat(f[1], frame.deltaTime) || frame.deltaTime < 0 || frame.deltaTime > 10)
        return why = "bad time step '" + f[1] + "' (seconds from 0 to 10)", false;
    if (!ToDouble(f[2], frame.realtime) || frame.realtime < 0)
        return why = "bad wall clock '" + f[2] + "'", false;
    size_t i = 3;
    while (i < f.size()) {
        if (f[i].size() != 1) return why = "unknown event '" + f[i] + "'", false;
        auto kind = static_cast<ReplayEvent::Kind>(f[i][0]);
        ReplayEvent e;
        e.kind = kind;
        if (IsPointer(kind)) {
            long long id = 0;
            if (i + 3 >= f.size())
                return why = std::string("event '") + f[i] + "' needs a pointer id, x and y", false;
            if (!ParseWhole(f[i + 1], -1, 0x7fffffff, id))
                return why = "bad pointer id '" + f[i + 1] + "'", false;
            if (!ToDouble(f[i + 2], e.x) || !ToDouble(f[i + 3], e.y) || std::fabs(e.x) > 100 ||
                std::fabs(e.y) > 100)
                return why = "bad pointer position '" + f[i + 2] + " " + f[i + 3] + "'", false;
            e.pointerId = static_cast<int>(id);
            i += 4;
        } else if (kind == ReplayEvent::Kind::Pause || kind == ReplayEvent::Kind::Resume) {
            i += 1;
        } else if (kind == ReplayEvent::Kind::Window) {
            long long w = 0, h = 0;
            if (i + 2 >= f.size() || !ParseWhole(f[i + 1], 1, 16384, w) || !ParseWhole(f[i + 2], 1, 16384, h))
                return why = "event 'w' needs a window width and height from 1 to 16384", false;
            e.x = static_cast<double>(w);
            e.y = static_cast<double>(h);
            i += 3;
        } else {
            return why = "unknown event '" + f[i] + "'", false;
        }
        frame.events.push_back(e);
    }
    return true;
}

}  // namespace

ReplayWriter::~ReplayWriter() {
    std::string ignored;
    Close(ignored);
}

bool ReplayWriter::Open(const std::string& path, const ReplayHeader& h, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the replay " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    frames_ = 0;
    std::fprintf(file_, "%s %d\n", kMagic, h.version);
    std::fprintf(file_, "game %s\n", h.game.c_str());
    std::fprintf(file_, "seed %llu\n", static_cast<unsigned long long>(h.seed));
    std::fprintf(file_, "size %dx%d\n", h.width, h.height);
    std::fprintf(file_, "autoplay %d\n", h.autoplay ? 1 : 0);
    std::fprintf(file_, "levels %d\n", h.levels);
    std::fprintf(file_, "level %d\n", h.level);
    std::fprintf(file_, "content %s %zu\n", HashToHex(h.content.total).c_str(), h.content.files.size());
    for (const auto& f : h.content.files)
        std::fprintf(file_, "asset %s %s\n", HashToHex(f.hash).c_str(), f.path.c_str());
    std::fprintf(file_, "frames\n");
    return true;
}

void ReplayWriter::WriteFrame(const ReplayFrame& frame) {
    if (!file_) return;
    std::string line = "f " + FormatFloat(frame.deltaTime) + " " + FormatDouble(frame.realtime);
    for (const auto& e : frame.events) {
        line += ' ';
        line += static_cast<char>(e.kind);
        if (IsPointer(e.kind)) {
            line += " " + std::to_string(e.pointerId) + " " + FormatDouble(e.x) + " " + FormatDouble(e.y);
        } else if (e.kind == ReplayEvent::Kind::Window) {
            line += " " + std::to_string(static_cast<int>(e.x)) + " " + std::to_string(static_cast<int>(e.y));
        }
    }
    line += '\n';
    // The state fingerprint goes on a line of its own after the frame's.
    if (frame.hasStateHash)
        line += "s " + HashToHex(frame.stateHash) + " " + HashToHex(frame.paintHash) + "\n";
    std::fputs(line.c_str(), file_);
    ++frames_;
}

bool ReplayWriter::Close(std::string& error) {
    if (!file_) return true;
    std::fprintf(file_, "end %d\n", frames_);
    bool ok = std::fflush(file_) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "cannot finish the replay " + path_ + ": " + std::strerror(errno);
    return ok;
}

bool ReadReplay(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseReplay(text.str(), path, out, error);
}

bool ParseReplay(const std::string& text, const std::string& name, Replay& out, std::string& error) {
    out = {};
    Reader r(text, name);
    std::string line;
    if (!r.Next(line) || line.rfind(kMagic, 0) != 0) {
        error = name + ": not a paint-arena replay (the first line must be \"" + kMagic + " N\")";
        return false;
    }
    long long version = 0;
    if (!ParseWhole(
            line.substr(std::string(kMagic).size() + (line.size() > std::string(kMagic).size() ? 1 : 0)), 1,
            1000000, version)) {
        error = r.At("bad format version in \"" + line + "\"");
        return false;
    }
    if (version != kReplayFormatVersion) {
        error = name + ": replay format version " + std::to_string(version) +
                ", but this paint-arena reads version " + std::to_string(kReplayFormatVersion) + " only";
        return false;
    }
    ReplayHeader& h = out.header;
    h.version = static_cast<int>(version);

    // Header lines up to "frames", each "key value".
    bool sawFrames = false, sawContent = false;
    size_t assetsExpected = 0;
    while (r.Next(line)) {
        if (line == "frames") {
            sawFrames = true;
            break;
        }
        auto f = Fields(line);
        const std::string& key = f[0];
        long long n = 0;
        auto bad = [&](const std::string& what) {
            error = r.At(what);
            return false;
        };
        if (key == "game" && f.size() == 2) {
            h.game = f[1];
        } else if (key == "seed" && f.size() == 2) {
            if (!ParseWhole(f[1], 0, 9007199254740991LL, n)) return bad("bad seed '" + f[1] + "'");
            h.seed = static_cast<uint64_t>(n);
        } else if (key == "size" && f.size() == 2) {
            size_t x = f[1].find('x');
            long long w = 0, hh = 0;
            if (x == std::string::npos || !ParseWhole(f[1].substr(0, x), 1, 16384, w) ||
                !ParseWhole(f[1].substr(x + 1), 1, 16384, hh))
                return bad("bad size '" + f[1] + "' (WxH)");
            h.width = static_cast<int>(w);
            h.height = static_cast<int>(hh);
        } else if (key == "autoplay" && f.size() == 2) {
            if (f[1] != "0" && f[1] != "1") return bad("autoplay is 0 or 1");
            h.autoplay = f[1] == "1";
        } else if (key == "levels" && f.size() == 2) {
            if (!ParseWhole(f[1], 0, 1000000, n)) return bad("bad level count '" + f[1] + "'");
            h.levels = static_cast<int>(n);
        } else if (key == "level" && f.size() == 2) {
            if (!ParseWhole(f[1], 0, 1000000, n)) return bad("bad level number '" + f[1] + "'");
            h.level = static_cast<int>(n);
        } else if (key == "content" && f.size() == 3) {
            if (!HexToHash(f[1], h.content.total)) return bad("bad content hash '" + f[1] + "'");
            if (!ParseWhole(f[2], 0, 1000000, n)) return bad("bad asset count '" + f[2] + "'");
            assetsExpected = static_cast<size_t>(n);
            sawContent = true;
        } else if (key == "asset" && f.size() >= 3) {
            ContentFile file;
            if (!HexToHash(f[1], file.hash)) return bad("bad asset hash '" + f[1] + "'");
            file.path = line.substr(key.size() + 1 + f[1].size() + 1);
            h.content.files.push_back(std::move(file));
        } else {
            return bad("unknown header line \"" + line + "\"");
        }
    }
    if (!sawFrames) {
        error = name + ": truncated in the header at byte offset " + std::to_string(text.size()) +
                " (no \"frames\" line)";
        return false;
    }
    if (!sawContent || h.content.files.size() != assetsExpected) {
        error = name + ": the header's content list is incomplete (" +
                std::to_string(h.content.files.size()) + " of " + std::to_string(assetsExpected) + " assets)";
        return false;
    }
    if (CombineContentHash(h.content.files) != h.content.total) {
        error = name + ": the header's content hash does not match its asset list (the header is corrupt)";
        return false;
    }

    // Frame lines up to "end N".
    while (r.Next(line)) {
        const int frameNo = static_cast<int>(out.frames.size()) + 1;
        if (r.unterminated()) {
            error = name + ": truncated at byte offset " + std::to_string(r.size()) + " in frame " +
                    std::to_string(frameNo) + " (after " + std::to_string(frameNo - 1) + " whole frames)";
            return false;
        }
        auto f = Fields(line);
        if (f[0] == "end") {
            long long n = 0;
            if (f.size() != 2 || !ParseWhole(f[1], 0, 1LL << 40, n)) {
                error = r.At("bad end line \"" + line + "\"");
                return false;
            }
            if (n != static_cast<long long>(out.frames.size())) {
                error = r.At("the end line counts " + std::to_string(n) + " frames, the file holds " +
                             std::to_string(out.frames.size()));
                return false;
            }
            if (r.Next(line)) {
                error = r.At("text after the end line");
                return false;
            }
            return true;
        }
        if (f[0] == "s") {
            // The state fingerprints of the frame just read.
            uint64_t hash = 0, paint = 0;
            if (out.frames.empty() || out.frames.back().hasStateHash) {
                error = r.At("a state line (\"s HASH PAINT\") belongs after a frame line, once", frameNo - 1);
                return false;
            }
            if (f.size() != 3 || !HexToHash(f[1], hash) || !HexToHash(f[2], paint)) {
                error = r.At("bad state line \"" + line.substr(0, 40) + "\" (two hashes of 16 hex digits)",
                             frameNo - 1);
                return false;
            }
            out.frames.back().hasStateHash = true;
            out.frames.back().stateHash = hash;
            out.frames.back().paintHash = paint;
            continue;
        }
        if (f[0] != "f") {
            error =
                r.At("expected a frame line (\"f …\") or the end line, found \"" + line.substr(0, 40) + "\"",
                     frameNo);
            return false;
        }
        ReplayFrame frame;
        std::string why;
        if (!ParseFrame(f, frame, why)) {
            error = r.At(why, frameNo);
            return false;
        }
        out.frames.push_back(std::move(frame));
    }
    error = name + ": truncated at byte offset " + std::to_string(text.size()) + " after frame " +
            std::to_string(out.frames.size()) + " (the end line is missing)";
    return false;
}

bool Replay::hasStateHashes() const {
    for (const auto& f : frames)
        if (f.hasStateHash) return true;
    return false;
}

bool CheckReplayContent(const Replay& replay, const ContentHash& now, const std::string& name,
                        std::string& error) {
    if (replay.header.content.total == now.total) return true;
    std::string diff = DescribeContentDifference(replay.header.content.files, now.files);
    error = name + ": recorded with other content under assets/ (content hash " +
            HashToHex(replay.header.content.total) + ", now " + HashToHex(now.total) + ")" +
            (diff.empty() ? std::string() : ": " + diff);
    return false;
}
