#pragma once
// What the game reads from files is bounded before it is held in memory: each kind of file has a
// byte budget, checked against the file's size before anything is allocated (and against the
// bytes actually read, for a pipe or a device), and text from a file or the command line that a
// message repeats is cut to a readable length.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

namespace budget {
// A JSON data file: the scene, a template or layout, the level list, a material, a sound effect.
// The largest authored one is below 20 KiB.
constexpr size_t kDataFileBytes = 4u << 20;
// Values (numbers, strings, arrays, objects) in one JSON document.
constexpr size_t kJsonValues = 500000;
// Records of the level list.
constexpr size_t kLevelRecords = 10000;
// A shader source file.
constexpr size_t kShaderBytes = 1u << 20;
// A TrueType font under assets/.
constexpr size_t kFontBytes = 32u << 20;
// The player's settings file has its own budget: SettingsStore::kMaxBytes.
// A replay file, and the counts inside it: about 15 hours at 60 frames a second.
constexpr size_t kReplayBytes = 128u << 20;
constexpr size_t kReplayFrames = 4000000;
constexpr size_t kReplayEvents = 4000000;  // in the whole file
constexpr size_t kReplayFrameEvents = 64;  // in one frame
constexpr size_t kReplayLineBytes = 4096;  // one line of the file
constexpr size_t kReplayAssets = 10000;    // asset lines of the header
// Characters of a value that a message repeats.
constexpr size_t kEchoBytes = 80;
// Bytes of a file or resource path that a message repeats.
constexpr size_t kEchoPathBytes = 256;
// Bytes of one log line.
constexpr size_t kLogLineBytes = 4096;
}  // namespace budget

// "4 MiB", "512 KiB", "100 bytes".
std::string DescribeBytes(size_t bytes);

// Reads the whole of `path` into `out` if it holds at most `budget` bytes. False with `why` (the
// reason alone, without the path: "cannot be opened: No such file or directory", "is 5 MiB,
// larger than the 4 MiB a file of its kind may be") otherwise; nothing past the budget is read.
// `plausible`, given, sees the first bytes (up to 256) once: when it says no, reading stops there
// and `out` holds just those bytes, for the caller's parser to refuse with its own message.
bool ReadFileBounded(const std::string& path, size_t budget, std::string& out, std::string& why,
                     const std::function<bool(std::string_view head)>& plausible = {});

// `text` as a message may repeat it: at most budget::kEchoBytes bytes, cut at a character
// boundary, with what was left out counted ("… (104857600 bytes in all)").
std::string CutForMessage(std::string_view text, size_t limit = budget::kEchoBytes);

}  // namespace engine
