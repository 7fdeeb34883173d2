/*
 * Keeps the player's counts and best results, and moves them to and from the JSON of the
 * "progress" section. Completed and Retried work as a pair: a retry takes back the last
 * completion's counts, and the next Completed adds them again. Read builds a separate Progress and
 * hands it over only when every check has passed. Both sides keep wins at or below levelsPlayed
 * and each record listed once.
 */
#include "game/settings/Progress.h"

#include <algorithm>
#include <limits>

// The pointer leads into `levels`, so it is good only until an entry is added there.
const Progress::LevelBest* Progress::Best(int record) const {
    for (const LevelBest& b : levels)
        if (b.record == record) return &b;
    return nullptr;
}

void Progress::Completed(int record, int stars, int share, bool won, int next) {
    auto it =
        std::find_if(levels.begin(), levels.end(), [&](const LevelBest& b) { return b.record == record; });
    if (it == levels.end()) {
        levels.push_back({record, 0, 0});
        it = levels.end() - 1;
    }
    // Stars and share are raised independently, so the two bests may come from different tries.
    // Values out of range are clamped first.
    it->stars = std::max(it->stars, std::clamp(stars, 0, 3));
    it->bestShare = std::max(it->bestShare, std::clamp(share, 0, 100));
    // Counts stop at the largest whole number rather than wrap.
    if (levelsPlayed < std::numeric_limits<int>::max() - 1) ++levelsPlayed;
    // Compared after levelsPlayed has been raised, so wins cannot pass it: 7 played and 2 won
    // become 8 and 3 after a win.
    if (won && wins < levelsPlayed) ++wins;
    nextLevel = std::max(0, next);
}

void Progress::Retried(int record, bool won) {
    // With 7 played and 2 won, taking back a win leaves 6 and 1; the new try then gives 7 and 2 if
    // won, or 7 and 1 if lost.
    if (levelsPlayed > 0) --levelsPlayed;
    if (won && wins > 0) --wins;
    wins = std::min(wins, levelsPlayed);
    nextLevel = std::max(0, record);
}

namespace {

// A whole number from `low` to `high` at `key` of `object`; a missing key keeps `out`.
bool ReadWhole(const nlohmann::json& object, const char* key, long long low, long long high, int& out,
               const std::string& place, std::string& problem) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    const bool whole = it->is_number_integer();
    // The parser holds non-negative whole numbers as unsigned. Comparing those as unsigned keeps a
    // huge value from turning negative and slipping under `high`. That branch does not test `low`,
    // which is enough because the callers here pass 0.
    if (!whole ||
        (it->is_number_unsigned() ? it->get<unsigned long long>() > static_cast<unsigned long long>(high)
                                  : it->get<long long>() < low || it->get<long long>() > high)) {
        problem = place + "/" + key + ": must be a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high);
        return false;
    }
    out = static_cast<int>(it->get<long long>());
    return true;
}

bool OnlyKeys(const nlohmann::json& object, std::initializer_list<const char*> keys, const std::string& place,
              std::string& problem) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
            // The key comes from the stored text and may be of any length, so the message shows at
            // most its first 64 bytes.
            problem = place + ": unknown key '" + it.key().substr(0, 64) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

bool Progress::Read(const nlohmann::json& section, Progress& out, std::string& problem) {
    constexpr long long kMax = std::numeric_limits<int>::max();
    const std::string at = "/progress";
    if (!section.is_object()) {
        problem = at + ": must be an object";
        return false;
    }
    // Filled in place of `out`, which is why a failure at any later check leaves the caller's
    // progress untouched.
    Progress read;
    // The checks stop at the first failure, so `problem` names the first fault found. Missing
    // counts stay 0.
    if (!OnlyKeys(section, {"nextLevel", "levelsPlayed", "wins", "levels"}, at, problem) ||
        !ReadWhole(section, "nextLevel", 0, kMax, read.nextLevel, at, problem) ||
        !ReadWhole(section, "levelsPlayed", 0, kMax, read.levelsPlayed, at, problem) ||
        !ReadWhole(section, "wins", 0, kMax, read.wins, at, problem))
        return false;
    if (read.wins > read.levelsPlayed) {
        problem = at + "/wins: more wins than levels played";
        return false;
    }
    if (auto it = section.find("levels"); it != section.end()) {
        if (!it->is_array()) {
            problem = at + "/levels: must be a list";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& e = (*it)[i];
            const std::string place = at + "/levels/" + std::to_string(i);
            if (!e.is_object()) {
                problem = place + ": must be an object";
                return false;
            }
            LevelBest b;
            // ReadWhole would let a missing record pass as 0 and credit the entry to the first
            // level, so it is demanded here. Missing stars or share simply count as 0.
            if (!e.contains("record")) {
                problem = place + ": has no record";
                return false;
            }
            if (!OnlyKeys(e, {"record", "stars", "bestShare"}, place, problem) ||
                !ReadWhole(e, "record", 0, kMax, b.record, place, problem) ||
                !ReadWhole(e, "stars", 0, 3, b.stars, place, problem) ||
                !ReadWhole(e, "bestShare", 0, 100, b.bestShare, place, problem))
                return false;
            // Best finds only the first entry of a record, so a second one would be stored but
            // never used.
            if (read.Best(b.record)) {
                problem = place + "/record: record " + std::to_string(b.record) + " is listed twice";
                return false;
            }
            read.levels.push_back(b);
        }
    }
    out = std::move(read);
    return true;
}

nlohmann::ordered_json Progress::ToJson() const {
    // Made an array explicitly: with no levels it is written as [], whereas a default value would
    // be null, which Read refuses.
    nlohmann::ordered_json levelList = nlohmann::ordered_json::array();
    for (const LevelBest& b : levels)
        levelList.push_back({{"record", b.record}, {"stars", b.stars}, {"bestShare", b.bestShare}});
    return {{"nextLevel", nextLevel}, {"levelsPlayed", levelsPlayed}, {"wins", wins}, {"levels", levelList}};
}
