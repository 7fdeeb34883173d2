/*
 * Writes, reads and checks replay files, a line-based text format: a header with the run's
 * settings and content hashes, one line per frame with its times and input events, optional state
 * fingerprints, and an end line with the frame count. ReplayHeaderText and ReplayFrameText define
 * the layout that ParseReplay and ParseFrame take apart, so the two sides must change together.
 * ReplayWriter goes from Open through WriteFrame to Close and flushes as it goes, which is what
 * lets a recording that broke off be played up to its last whole line. Reading holds sizes and
 * counts to the limits in engine::budget and names the place of an error.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "app/ParseNumber.h"
#include "engine/core/InputBudget.h"

namespace {

using engine::CutForMessage;
namespace budget = engine::budget;

// Starts the first line and is followed by a space and the format version. The writer, the early
// check in ReadReplay and ParseReplay share this text, so changing it makes existing recordings
// unreadable.
constexpr const char* kMagic = "paint-arena replay";
// The widest and tallest screen a replay may name, as for --size.
constexpr long long kMaxSide = 8192;

std::string FormatDouble(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// 9 significant digits are enough to restore a float exactly. The widening to double for printf
// changes no value.
std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Writer and parser both ask this to decide whether a kind carries a pointer id, x and y, so the
// two agree on how many fields follow the letter.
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
        // At the last field sp is npos; the length is then far larger than the text and substr
        // stops at the end of the line.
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
    // The whole field has to be used up: "1.5x" leaves `end` on the x and is refused. strtod also
    // reads "inf" and "nan", and turns an overflow into infinity; isfinite rejects these.
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ToFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // Parses with strtof rather than narrowing a double, so the decimal text is rounded once and
    // gives back the float that FormatFloat printed.
    float v = std::strtof(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Walks the text line by line and keeps the place for messages.
class Reader {
  public:
    // Keeps references, not copies: the text and the name must outlive the reader.
    Reader(const std::string& text, const std::string& name) : text_(text), name_(name) {}

    // False at the end of the text. A last line without its newline is reported as truncated.
    bool Next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        lineStart_ = pos_;
        // Counted before the line is handed out, so At speaks of the line last returned and the
        // first line is number 1.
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
    size_t lineStart() const { return lineStart_; }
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

// Reads the fields of one "f" line into an empty `frame`; on false, `why` holds the reason without
// the place, which the caller adds. Fields 1 and 2 are the time step and wall clock, and from
// field 3 on each event takes as many fields as its kind needs. In "f 0.016 2.5 w 540 960" the
// event starts at i = 3, uses three fields and leaves i = 6, the end of the line.
bool ParseFrame(const std::vector<std::string>& f, ReplayFrame& frame, std::string& why) {
    if (f.size() < 3) return why = "a frame line needs its time step and wall clock", false;
    if (!ToFloat(f[1], frame.deltaTime) || frame.deltaTime < 0 || frame.deltaTime > 10)
        return why = "bad time step '" + CutForMessage(f[1]) + "' (seconds from 0 to 10)", false;
    if (!ToDouble(f[2], frame.realtime) || frame.realtime < 0)
        return why = "bad wall clock '" + CutForMessage(f[2]) + "'", false;
    size_t i = 3;
    while (i < f.size()) {
        if (frame.events.size() >= budget::kReplayFrameEvents)
            return why = "more than " + std::to_string(budget::kReplayFrameEvents) + " events in one frame",
                   false;
        // Also catches the empty field that a double or trailing space leaves behind, so the
        // spacing has to be exact.
        if (f[i].size() != 1) return why = "unknown event '" + CutForMessage(f[i]) + "'", false;
        // A Kind's value is its letter in the file, as ReplayFrameText writes it. A letter that
        // matches no kind falls through to the last branch.
        auto kind = static_cast<ReplayEvent::Kind>(f[i][0]);
        ReplayEvent e;
        e.kind = kind;
        if (IsPointer(kind)) {
            long long id = 0;
            // The furthest field read is i + 3, so this has to come before the accesses below.
            if (i + 3 >= f.size())
                return why = std::string("event '") + f[i] + "' needs a pointer id, x and y", false;
            if (!ParseWhole(f[i + 1], -1, 0x7fffffff, id))
                return why = "bad pointer id '" + CutForMessage(f[i + 1]) + "'", false;
            // Both numbers are parsed before their size is tested, and the || stops at the first
            // failure, so the range test sees only values that were read.
            if (!ToDouble(f[i + 2], e.x) || !ToDouble(f[i + 3], e.y) || std::fabs(e.x) > 100 ||
                std::fabs(e.y) > 100)
                return why = "bad pointer position '" + CutForMessage(f[i + 2] + " " + f[i + 3]) + "'", false;
            e.pointerId = static_cast<int>(id);
            i += 4;
        } else if (kind == ReplayEvent::Kind::Pause || kind == ReplayEvent::Kind::Resume) {
            i += 1;
        } else if (kind == ReplayEvent::Kind::Window) {
            long long w = 0, h = 0;
            if (i + 2 >= f.size() || !ParseWhole(f[i + 1], 1, kMaxSide, w) ||
                !ParseWhole(f[i + 2], 1, kMaxSide, h))
                return why =
                           "event 'w' needs a window width and height from 1 to " + std::to_string(kMaxSide),
                       false;
            // A window event has no fields of its own for the size: width and height travel in x
            // and y, and ReplayFrameText casts them back to whole numbers.
            e.x = static_cast<double>(w);
            e.y = static_cast<double>(h);
            i += 3;
        } else {
            return why = "unknown event '" + CutForMessage(f[i]) + "'", false;
        }
        frame.events.push_back(e);
    }
    return true;
}

}  // namespace

// The content line announces how many asset lines follow, and the total must be what
// CombineContentHash gives for that list, or ParseReplay refuses the header. The game name has to
// be one word, since the reader accepts exactly two fields there; an asset path may contain
// spaces.
std::string ReplayHeaderText(const ReplayHeader& h) {
    std::string t = std::string(kMagic) + " " + std::to_string(h.version) + "\n";
    t += "game " + h.game + "\n";
    t += "seed " + std::to_string(h.seed) + "\n";
    t += "size " + std::to_string(h.width) + "x" + std::to_string(h.height) + "\n";
    t += std::string("autoplay ") + (h.autoplay ? "1" : "0") + "\n";
    t += "levels " + std::to_string(h.levels) + "\n";
    t += "level " + std::to_string(h.level) + "\n";
    t += "content " + HashToHex(h.content.total) + " " + std::to_string(h.content.files.size()) + "\n";
    for (const auto& f : h.content.files) t += "asset " + HashToHex(f.hash) + " " + f.path + "\n";
    return t + "frames\n";
}

// Pause and Resume are written as the letter alone. The frame and its fingerprint come back as one
// string, so WriteFrame hands both lines over in a single write.
std::string ReplayFrameText(const ReplayFrame& frame) {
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
    return line;
}

// A writer dropped without Close still gets its end line. Nobody can receive an error here; call
// Close to learn of one.
ReplayWriter::~ReplayWriter() {
    std::string ignored;
    Close(ignored);
}

// Replaces an existing file of that name. The frame count restarts at 0 because the end line must
// match the frames of this file alone.
bool ReplayWriter::Open(const std::string& path, const ReplayHeader& h, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the replay " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    frames_ = 0;
    return Put(ReplayHeaderText(h), error);
}

// Needs an open file. Flushing after each piece hands the lines to the system at once, so a crash
// of the game does not lose them in the stdio buffer. After a failure the file is closed and file_
// is null, which WriteFrame and Close test for.
bool ReplayWriter::Put(const std::string& text, std::string& error) {
    if (std::fputs(text.c_str(), file_) >= 0 && std::fflush(file_) == 0) return true;
    // Built before fclose, which may itself change errno.
    error = "cannot write the replay " + path_ + ": " + std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
}

bool ReplayWriter::WriteFrame(const ReplayFrame& frame, std::string& error) {
    if (!file_) return error = "the replay " + path_ + " was closed after a failed write", false;
    if (!Put(ReplayFrameText(frame), error)) return false;
    // Counts a frame only once it is written, since Close puts this number on the end line and the
    // reader compares it with the frames it found.
    ++frames_;
    return true;
}

// With no open file this succeeds and does nothing, so a second call is harmless; after a failed
// write the error has already been reported by the call that met it.
bool ReplayWriter::Close(std::string& error) {
    if (!file_) return true;
    bool ok = Put("end " + std::to_string(frames_) + "\n", error);
    if (!ok) return false;
    ok = std::fclose(file_) == 0;
    // fclose gives up the stream even when it fails, so the pointer must not be used again either
    // way.
    file_ = nullptr;
    if (!ok) error = "cannot finish the replay " + path_ + ": " + std::strerror(errno);
    return ok;
}

bool ReadReplay(const std::string& path, Replay& out, std::string& error, bool partial) {
    // Whatever does not start like a replay (a device full of zeros, a picture) is refused after
    // its first bytes.
    const std::string_view magic = kMagic;
    auto looksLikeReplay = [&](std::string_view head) {
        // Compares as many bytes as both sides have: a head of "paint" is held against the first
        // five letters and passes, leaving the full check to ParseReplay.
        return head.substr(0, std::min(head.size(), magic.size())) == magic.substr(0, head.size());
    };
    std::string text, why;
    if (!engine::ReadFileBounded(path, budget::kReplayBytes, text, why, looksLikeReplay)) {
        // Rewords one kind of failure: "cannot be opened: REASON" becomes "cannot read the replay
        // PATH: REASON". Other reasons are written to follow "the replay PATH" directly.
        const std::string unopened = "cannot be opened: ";
        error = why.rfind(unopened, 0) == 0
                    ? "cannot read the replay " + path + ": " + why.substr(unopened.size())
                    : "the replay " + path + " " + why;
        return false;
    }
    return ParseReplay(text, path, out, error, partial);
}

// Works in three stages: the first line with the version, the header up to "frames", then the
// frames up to the end line. `out` is filled along the way, so after false it may hold part of a
// replay and should not be used. With `partial`, a file that breaks off among the frames still
// gives true and out.cutOff says where; a malformed whole line is refused in both modes.
bool ParseReplay(const std::string& text, const std::string& name, Replay& out, std::string& error,
                 bool partial) {
    out = {};
    Reader r(text, name);
    std::string line;
    auto tooLong = [&] {
        if (line.size() <= budget::kReplayLineBytes) return false;
        error = r.At("a line of " + std::to_string(line.size()) + " bytes; a replay's lines are at most " +
                     std::to_string(budget::kReplayLineBytes));
        return true;
    };
    // For an empty text Next returns false and `line` stays empty, so the check below reports it
    // as not a replay.
    if (r.Next(line) && tooLong()) return false;
    if (line.rfind(kMagic, 0) != 0) {
        error = name + ": not a paint-arena replay (the first line must be \"" + kMagic + " N\")";
        return false;
    }
    // A carriage return would hide inside the quoted lines of later messages; it is named here.
    if (size_t cr = text.find('\r'); cr != std::string::npos) {
        const size_t lineNo = static_cast<size_t>(std::count(text.begin(), text.begin() + cr, '\n')) + 1;
        // Tells a file converted to CRLF from a stray carriage return in the middle of a line, as
        // the two call for different advice.
        const bool crlf = cr + 1 < text.size() && text[cr + 1] == '\n';
        error =
            name + ": line " + std::to_string(lineNo) + " at byte offset " + std::to_string(cr) + ": " +
            (crlf ? "the line ends with \"\\r\\n\" (CRLF line endings); a replay's lines end with \"\\n\" "
                    "alone"
                  : "a carriage return (\"\\r\") inside the line");
        return false;
    }
    long long version = 0;
    // Skips the magic text and the space after it. A first line that is the magic alone has no
    // space to skip, and substr would throw for a start beyond the end; it gives an empty version
    // instead, which ParseWhole refuses.
    if (!ParseWhole(
            line.substr(std::string(kMagic).size() + (line.size() > std::string(kMagic).size() ? 1 : 0)), 1,
            1000000, version)) {
        error = r.At("bad format version in \"" + CutForMessage(line) + "\"");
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
    std::set<std::string> keysSeen;
    // Lines may come in any order, and the content and frames lines are the ones required; a value
    // whose line is absent stays as `out = {}` left it.
    while (r.Next(line)) {
        if (tooLong()) return false;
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
        auto quoted = [](const std::string& v) { return "'" + CutForMessage(v) + "'"; };
        // Every header line but the asset list comes once: a second one would silently win.
        if (key != "asset" && !keysSeen.insert(key).second) return bad("a second \"" + key + "\" line");
        if (key == "game" && f.size() == 2) {
            h.game = f[1];
        } else if (key == "seed" && f.size() == 2) {
            if (!ParseWhole(f[1], 0, 9007199254740991LL, n)) return bad("bad seed " + quoted(f[1]));
            h.seed = static_cast<uint64_t>(n);
        } else if (key == "size" && f.size() == 2) {
            size_t x = f[1].find('x');
            long long w = 0, hh = 0;
            if (x == std::string::npos || !ParseWhole(f[1].substr(0, x), 64, kMaxSide, w) ||
                !ParseWhole(f[1].substr(x + 1), 64, kMaxSide, hh))
                return bad("bad size " + quoted(f[1]) + " (WxH, each from 64 to " + std::to_string(kMaxSide) +
                           ")");
            h.width = static_cast<int>(w);
            h.height = static_cast<int>(hh);
        } else if (key == "autoplay" && f.size() == 2) {
            if (f[1] != "0" && f[1] != "1") return bad("autoplay is 0 or 1");
            h.autoplay = f[1] == "1";
        } else if (key == "levels" && f.size() == 2) {
            if (!ParseWhole(f[1], 0, 1000000, n)) return bad("bad level count " + quoted(f[1]));
            h.levels = static_cast<int>(n);
        } else if (key == "level" && f.size() == 2) {
            if (!ParseWhole(f[1], 0, 1000000, n)) return bad("bad level number " + quoted(f[1]));
            h.level = static_cast<int>(n);
        } else if (key == "content" && f.size() == 3) {
            if (!HexToHash(f[1], h.content.total)) return bad("bad content hash " + quoted(f[1]));
            if (!ParseWhole(f[2], 0, static_cast<long long>(budget::kReplayAssets), n))
                return bad("bad asset count " + quoted(f[2]) + " (0 to " +
                           std::to_string(budget::kReplayAssets) + ")");
            assetsExpected = static_cast<size_t>(n);
            sawContent = true;
        } else if (key == "asset" && f.size() >= 3) {
            ContentFile file;
            // Checked on the lines themselves, because the content line may announce a smaller
            // number or come after them.
            if (h.content.files.size() >= budget::kReplayAssets)
                return bad("more than " + std::to_string(budget::kReplayAssets) + " asset lines");
            if (!HexToHash(f[1], file.hash)) return bad("bad asset hash " + quoted(f[1]));
            // Takes the rest of the line instead of f[2], because Fields has split a path at its
            // spaces. With a 16-digit hash the path starts at 5 + 1 + 16 + 1 = 23.
            file.path = line.substr(key.size() + 1 + f[1].size() + 1);
            h.content.files.push_back(std::move(file));
        } else {
            return bad("unknown header line \"" + CutForMessage(line) + "\"");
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
    // Recomputes the total from the list, so a header that contradicts itself is reported as
    // corrupt here and not later as a difference in content by CheckReplayContent.
    if (CombineContentHash(h.content.files) != h.content.total) {
        error = name + ": the header's content hash does not match its asset list (the header is corrupt)";
        return false;
    }

    // Frame lines up to "end N". A file cut off here (a game that was killed) holds its frames
    // up to the last whole line.
    auto cutOff = [&](const std::string& where, const std::string& refused) {
        if (partial) {
            out.cutOff = where;
            return true;
        }
        error = name + ": " + refused + " (--replay-partial plays the whole frames)";
        return false;
    };
    size_t events = 0;
    while (r.Next(line)) {
        // The number, from 1, of the frame that would be read next. A state line belongs to the
        // frame before it and therefore reports frameNo - 1.
        const int frameNo = static_cast<int>(out.frames.size()) + 1;
        // Comes before any parsing because a cut line can still look valid: "end 12" may be the
        // start of "end 123". Its content is dropped.
        if (r.unterminated()) {
            return cutOff(
                "byte offset " + std::to_string(r.lineStart()) + " in frame " + std::to_string(frameNo),
                "truncated at byte offset " + std::to_string(r.size()) + " in frame " +
                    std::to_string(frameNo) + " (after " + std::to_string(frameNo - 1) + " whole frames)");
        }
        if (tooLong()) return false;
        auto f = Fields(line);
        if (f[0] == "end") {
            long long n = 0;
            // The wide upper bound lets a wrong but well-formed count reach the comparison below,
            // which gives the clearer message.
            if (f.size() != 2 || !ParseWhole(f[1], 0, 1LL << 40, n)) {
                error = r.At("bad end line \"" + CutForMessage(line) + "\"");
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
            // Without a frame there is nothing to attach the hashes to, and frameNo - 1 is then 0,
            // which makes At leave the frame out of its message.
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
            error = r.At(
                "expected a frame line (\"f …\") or the end line, found \"" + CutForMessage(line, 40) + "\"",
                frameNo);
            return false;
        }
        if (out.frames.size() >= budget::kReplayFrames) {
            error = r.At("more than " + std::to_string(budget::kReplayFrames) + " frames", frameNo);
            return false;
        }
        ReplayFrame frame;
        std::string why;
        if (!ParseFrame(f, frame, why)) {
            error = r.At(why, frameNo);
            return false;
        }
        // The total is checked after each frame, and ParseFrame limits a single one, so memory can
        // pass the overall limit by no more than one frame's events.
        events += frame.events.size();
        if (events > budget::kReplayEvents) {
            error =
                r.At("more than " + std::to_string(budget::kReplayEvents) + " events in the file", frameNo);
            return false;
        }
        out.frames.push_back(std::move(frame));
    }
    // Reached when the text ends exactly after a whole line but without an end line. Even zero
    // frames count as a cut-off file here, for instance when it stops right after "frames".
    return cutOff(
        "byte offset " + std::to_string(text.size()) + " after frame " + std::to_string(out.frames.size()),
        "truncated at byte offset " + std::to_string(text.size()) + " after frame " +
            std::to_string(out.frames.size()) + " (the end line is missing)");
}

// One frame with a fingerprint is enough; the others need not have any.
bool Replay::hasStateHashes() const {
    for (const auto& f : frames)
        if (f.hasStateHash) return true;
    return false;
}

bool CheckReplayContent(const Replay& replay, const ContentHash& now, const std::string& name,
                        std::string& error) {
    // The totals alone decide. The file lists are compared just to explain a mismatch, and an
    // empty explanation is left out of the message along with its colon.
    if (replay.header.content.total == now.total) return true;
    std::string diff = DescribeContentDifference(replay.header.content.files, now.files);
    error = name + ": recorded with other content under assets/ (content hash " +
            HashToHex(replay.header.content.total) + ", now " + HashToHex(now.total) + ")" +
            (diff.empty() ? std::string() : ": " + diff);
    return false;
}
