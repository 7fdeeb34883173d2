/*
 * Reads level records one by one and keeps those that can be played. Load and LoadText differ only
 * in their source; both pass the records that could be read to Check. Check range-checks each one,
 * logs every problem with its place in the file, and copies the playable ones into shared objects.
 * It logs through the current context, with no stderr fallback.
 */
#include "game/rules/LevelList.h"

#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "engine/scene/JsonText.h"

namespace {

using Records = engine::DataLoader::Records<LevelModel>;

// The JSON pointer of a record's field, given as its keys joined by '/' (no key has one).
std::string FieldPointer(const std::string& field) {
    std::string out;
    for (size_t from = 0;;) {
        const size_t to = field.find('/', from);
        // Split before escaping, which would otherwise turn the separator into part of a key:
        // "difficulty/restScale" becomes "/difficulty/restScale".
        out += "/" + engine::JsonPointerEscape(field.substr(from, to == std::string::npos ? to : to - from));
        if (to == std::string::npos) return out;
        from = to + 1;
    }
}

std::vector<std::shared_ptr<LevelModel>> Check(Records& records, const std::string& fileName,
                                               std::vector<size_t>* fileIndexes = nullptr) {
    auto& log = engine::Ctx().log;
    std::vector<std::shared_ptr<LevelModel>> levels;
    // Starts with the records that could not be read, so the summary covers both kinds of loss:
    // with 5 records, one unreadable and one out of range, it says 2 of 5.
    size_t skipped = records.errors.size();
    for (size_t i = 0; i < records.items.size(); ++i) {
        LevelModel& level = records.items[i];
        bool playable = true;
        for (auto& p : level.CheckRanges()) {
            engine::DataError e;
            e.file = fileName;
            // The position in items is not the position in the file: if record 1 could not be
            // read, items[1] is record 2.
            e.pointer = "/" + std::to_string(records.indexes[i]) + FieldPointer(p.field);
            e.message = p.message;
            log.Error(e.ToString());
            playable = playable && p.kept;
        }
        if (playable) {
            // Copied after CheckRanges, which clamps the record in place. The index list is
            // appended to and not cleared, so it matches the result only if it was passed in
            // empty.
            levels.push_back(std::make_shared<LevelModel>(level));
            if (fileIndexes) fileIndexes->push_back(records.indexes[i]);
        } else
            ++skipped;
    }
    if (skipped > 0)
        log.Error("[LevelList] " + std::to_string(skipped) + " of " +
                  std::to_string(records.items.size() + records.errors.size()) + " levels in " + fileName +
                  " cannot be played and are skipped");
    return levels;
}

}  // namespace

std::vector<std::shared_ptr<LevelModel>> LevelList::Load(engine::Resources& res, const std::string& path,
                                                         std::vector<size_t>* fileIndexes) {
    Records records;
    if (!engine::DataLoader::LoadEachRecord(res, path, records)) return {};
    return Check(records, path + ".json", fileIndexes);
}

std::vector<std::shared_ptr<LevelModel>> LevelList::LoadText(engine::Resources& res, const std::string& text,
                                                             const std::string& fileName) {
    Records records;
    if (!engine::DataLoader::LoadEachRecordText(res, text, fileName, records)) return {};
    return Check(records, fileName);
}
