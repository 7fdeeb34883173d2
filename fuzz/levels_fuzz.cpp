// The level list: any text read record by record, every record's ranges checked.
// fuzz-seeds: assets/levels.json
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzContext.h"
#include "game/rules/LevelList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& ctx = FuzzContext();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto levels = LevelList::LoadText(ctx.resources(), text, "levels.json");
    for (auto& level : levels) {
        // What the loop relies on: a name, one to six players, a time the timer can count down.
        if (level->playerCount() < 1 || level->playerCount() > 6 || level->gameTime() < 1 ||
            level->gameTime() > LevelModel::MaxSeconds || level->templatePath().empty())
            __builtin_trap();
    }
    return 0;
}
