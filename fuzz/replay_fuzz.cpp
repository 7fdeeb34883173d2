// The replay reader: any text, read whole and read as a cut-off file. Whatever reads is written
// out again in the writer's own lines and must read back the same, header and frames bit for
// bit; whatever is refused gets a message of a readable length.
// fuzz-seeds: fuzz/seeds/replay
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ReplayFile.h"

namespace {

bool SameHeader(const ReplayHeader& a, const ReplayHeader& b) {
    if (a.version != b.version || a.game != b.game || a.seed != b.seed || a.width != b.width ||
        a.height != b.height || a.autoplay != b.autoplay || a.levels != b.levels || a.level != b.level ||
        a.content.total != b.content.total || a.content.files.size() != b.content.files.size())
        return false;
    for (size_t i = 0; i < a.content.files.size(); ++i)
        if (a.content.files[i].path != b.content.files[i].path ||
            a.content.files[i].hash != b.content.files[i].hash)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool partial : {false, true}) {
        Replay first;
        std::string error;
        if (!ParseReplay(text, "fuzz.replay", first, error, partial)) {
            if (error.empty() || error.size() > 600) __builtin_trap();
            continue;
        }
        // A whole file is whole, however it is read.
        if (!partial && !first.cutOff.empty()) __builtin_trap();
        std::string again = ReplayHeaderText(first.header);
        for (const ReplayFrame& f : first.frames) again += ReplayFrameText(f);
        again += "end " + std::to_string(first.frames.size()) + "\n";
        Replay second;
        if (!ParseReplay(again, "fuzz.replay", second, error)) __builtin_trap();
        if (!SameHeader(first.header, second.header) || !(first.frames == second.frames)) __builtin_trap();
    }
    return 0;
}
