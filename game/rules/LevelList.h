#pragma once
// The level list as the game reads it from its data file (a JSON array of level records): one
// record at a time, so that a bad record costs only itself. A record that cannot be read, or
// whose values are out of their range, is logged with the file and its JSON pointer and left
// out; a value that is clamped is logged with the value used instead.
#include <memory>
#include <string>
#include <vector>

#include "game/rules/LevelModel.h"

namespace engine {
class Resources;
}

class LevelList {
  public:
    // The playable levels of the file at resource path `path`, in order (empty when there are none);
    // `fileIndexes`, given, gets each one's index in the file.
    static std::vector<std::shared_ptr<LevelModel>> Load(engine::Resources& res, const std::string& path,
                                                         std::vector<size_t>* fileIndexes = nullptr);
    // The same from a text; `fileName` is used in messages.
    static std::vector<std::shared_ptr<LevelModel>> LoadText(engine::Resources& res, const std::string& text,
                                                             const std::string& fileName);
};
