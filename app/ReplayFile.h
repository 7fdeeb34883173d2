#pragma once
// The replay file: a text header (format version, game version, seed, screen, the options that
// shape a game, the content fingerprint) and one line per frame with its time step, the wall
// clock and the pointer events of that frame in screen-independent coordinates (0 to 1 of the
// screen, origin at the bottom left). docs/replay.md describes the format.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ContentHash.h"

constexpr int kReplayFormatVersion = 1;

struct ReplayEvent {
    // Pointer down, move, up and cancel; the app going to the background and back; a new
    // window size (x and y then hold its width and height in pixels).
    enum class Kind : char {
        Down = 'd',
        Move = 'm',
        Up = 'u',
        Cancel = 'c',
        Pause = 'p',
        Resume = 'r',
        Window = 'w'
    };
    Kind kind = Kind::Down;
    int pointerId = 0;
    double x = 0, y = 0;
    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayFrame {
    float deltaTime = 0;  // the frame's real time step, as the frame loop was given it
    double realtime = 0;  // the wall clock after the frame (seconds since start)
    std::vector<ReplayEvent> events;
    // The game's state fingerprints taken in this frame (a line "s HASH PAINT" after the
    // frame's line), when it took them; replays recorded before there were such lines have none.
    bool hasStateHash = false;
    uint64_t stateHash = 0;  // balls and values
    uint64_t paintHash = 0;  // the painted samples per player
    bool operator==(const ReplayFrame&) const = default;
};

struct ReplayHeader {
    int version = kReplayFormatVersion;
    std::string game;  // the game version that recorded it
    uint64_t seed = 0;
    int width = 540, height = 960;  // window (or headless surface) size at the start
    bool autoplay = false;          // the computer played the user's ball
    int levels = 0;                 // --levels, 0 for none
    int level = 0;                  // --level, 0 for the whole list
    ContentHash content;
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    // A cut-off file read with `partial`: where it stops ("byte offset 4567 in frame 120"); empty
    // for a whole file.
    std::string cutOff;
    // Any frame carries a state fingerprint: playback then checks every frame against them.
    bool hasStateHashes() const;
};

// The header's lines, up to and with "frames", and one frame's line, as the writer writes them.
std::string ReplayHeaderText(const ReplayHeader& header);
std::string ReplayFrameText(const ReplayFrame& frame);

// Writes a replay as the game is played: the header at Open, a line per frame, the end line
// at Close. Each line goes to the file at once, so a file left without its end line (the game
// was killed) holds every frame before the one in progress: it is reported as truncated, and
// plays up to there when asked to (ReadReplay's `partial`).
class ReplayWriter {
  public:
    ~ReplayWriter();
    bool Open(const std::string& path, const ReplayHeader& header, std::string& error);
    // False with a message when the line could not be written (a full disk, say).
    bool WriteFrame(const ReplayFrame& frame, std::string& error);
    bool Close(std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    int frames() const { return frames_; }

  private:
    // Writes and flushes `text`; on a fault the file is closed and `error` says why.
    bool Put(const std::string& text, std::string& error);
    std::FILE* file_ = nullptr;
    std::string path_;
    int frames_ = 0;
};

// Reads a whole replay. On a bad file returns false with a message naming the file and the
// place (line, frame and byte offset) and what is wrong. Only the format is checked here;
// CheckReplayContent compares it with this build. The file's size and every count in it are
// bounded (engine/core/InputBudget.h) before anything is held. With `partial`, a file cut off
// after its header (no end line, or a last line without its newline) reads as its whole frames,
// and `out.cutOff` says where it stops.
bool ReadReplay(const std::string& path, Replay& out, std::string& error, bool partial = false);
bool ParseReplay(const std::string& text, const std::string& name, Replay& out, std::string& error,
                 bool partial = false);
// Refuses a replay recorded with other content, naming the files that differ.
bool CheckReplayContent(const Replay& replay, const ContentHash& now, const std::string& name,
                        std::string& error);
