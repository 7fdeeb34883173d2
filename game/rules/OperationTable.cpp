/*
 * Loads the gate operations row by row, drops faulty rows and answers lookups from what is left.
 * Load and LoadText pass the readable records to Check, which fills _rows, and then call
 * ApplyTints, which needs those rows in place. Tints come from the theme, not from the table's own
 * file, so they can be applied again when the theme changes. Find and SpawnDrawList work on the
 * accepted rows alone.
 */
#include "game/rules/OperationTable.h"

#include <algorithm>
#include <limits>
#include <set>

#include "engine/core/EngineContext.h"
#include "engine/scene/DataLoader.h"
#include "game/rules/DataFile.h"
#include "game/rules/Theme.h"

using Op = ArithmeticRule::Operation;

// The tint has no entry here because ApplyTints sets it.
void OperationInfo::DescribeFields(engine::FieldList<OperationInfo>& f) {
    f.Add("operation", &OperationInfo::operation)
        .Add("symbol", &OperationInfo::symbol)
        .Add("popup", &OperationInfo::popup)
        .Add("raises", &OperationInfo::raises)
        .Add("reportKey", &OperationInfo::reportKey)
        .Add("spawnWeight", &OperationInfo::spawnWeight)
        .Add("minValue", &OperationInfo::minValue)
        .Add("maxValue", &OperationInfo::maxValue);
}

OperationTable OperationTable::Load(engine::Resources& res, const Theme& theme, const std::string& path) {
    OperationTable t;
    engine::DataLoader::Records<OperationInfo> records;
    engine::DataError fileError;
    // When the file as a whole fails, the table stays empty and is still returned, so callers must
    // expect Find to give null.
    if (engine::DataLoader::LoadEachRecord(res, path, records, &fileError))
        t.Check(records.items, records.indexes, path + ".json");
    else if (!engine::EngineContext::HasCurrent())
        DataFile::Report(fileError);
    // The loader logs into a context's log only.
    if (!engine::EngineContext::HasCurrent())
        for (const auto& e : records.errors) DataFile::Report(e);
    // Must follow Check: a row added later would keep its default tint.
    t.ApplyTints(theme);
    return t;
}

OperationTable OperationTable::LoadText(engine::Resources& res, const Theme& theme, const std::string& text,
                                        const std::string& fileName) {
    OperationTable t;
    engine::DataLoader::Records<OperationInfo> records;
    if (engine::DataLoader::LoadEachRecordText(res, text, fileName, records))
        t.Check(records.items, records.indexes, fileName);
    t.ApplyTints(theme);
    return t;
}

void OperationTable::Check(std::vector<OperationInfo>& items, const std::vector<size_t>& indexes,
                           const std::string& fileName) {
    // Both sets hold accepted rows only, so a row that was left out does not block a later correct
    // row for the same operation or report name.
    std::set<Op> seen;
    std::set<std::string> keys;
    for (size_t i = 0; i < items.size(); ++i) {
        OperationInfo& row = items[i];
        // Uses the index in the file, since unreadable records have no entry in items. For index 2
        // and field "symbol" the pointer is "/2/symbol".
        const std::string at = DataFile::Child("", indexes[i]);
        auto fault = [&](const std::string& field, const std::string& message) {
            DataFile::Report(fileName, DataFile::Child(at, field), message + "; the row is left out");
        };
        // The chain stops at the first fault, so a row is reported once however many it has. The
        // order matters in places: None is refused before the duplicate test, and an empty report
        // name before its own. Equal smallest and largest numbers pass. Refusing the largest int
        // keeps maxValue + 1 from overflowing.
        if (row.operation == Op::None)
            fault("operation", "a row names one of the gate operations (None is no operation)");
        else if (seen.count(row.operation))
            fault("operation", "the operation has a row already");
        else if (row.symbol.empty())
            fault("symbol", "the gate's symbol is empty");
        else if (row.reportKey.empty())
            fault("reportKey", "the report's name is empty");
        else if (keys.count(row.reportKey))
            fault("reportKey", "another row has the report name \"" + row.reportKey + "\"");
        else if (row.spawnWeight < 0 || row.spawnWeight > MaxSpawnWeight)
            fault("spawnWeight", "a weight of " + std::to_string(row.spawnWeight) + ": weights are 0 to " +
                                     std::to_string(MaxSpawnWeight));
        else if (row.maxValue < row.minValue)
            fault("maxValue", "the largest number " + std::to_string(row.maxValue) +
                                  " is below the smallest " + std::to_string(row.minValue));
        else if (row.maxValue == std::numeric_limits<int>::max())
            fault("maxValue", "the largest number is too large");
        else {
            seen.insert(row.operation);
            keys.insert(row.reportKey);
            _rows.push_back(row);
        }
    }
}

void OperationTable::ApplyTints(const Theme& theme) {
    for (OperationInfo& row : _rows)
        if (!theme.OperationTint(row.operation, row.tint)) {
            // A missing tint costs only the colour; the row stays in play. Each call sets every
            // row's tint anew, so nothing of an earlier theme remains.
            row.tint = engine::Color::white();
            const auto* names = engine::EnumNames<Op>::get();
            // The number is the fallback for an enum without a name list or a value not in it.
            std::string name = std::to_string(static_cast<int>(row.operation));
            if (names)
                for (const auto& [n, v] : *names)
                    if (v == static_cast<int>(row.operation)) name = n;
            DataFile::Report(theme.fileName(), "/operationTints",
                             "no tint for " + name + "; its gates are white");
        }
}

// The pointer leads into _rows, so it must not be held after the table is replaced.
const OperationInfo* OperationTable::Find(Op op) const {
    for (const OperationInfo& row : _rows)
        if (row.operation == op) return &row;
    return nullptr;
}

std::vector<Op> OperationTable::SpawnDrawList() const {
    std::vector<const OperationInfo*> order;
    for (const OperationInfo& row : _rows) order.push_back(&row);
    // Sorts pointers, leaving _rows in file order. The stable sort keeps rows of equal weight in
    // that order, so the same file gives the same list.
    std::stable_sort(order.begin(), order.end(), [](const OperationInfo* a, const OperationInfo* b) {
        return a->spawnWeight > b->spawnWeight;
    });
    // Each operation appears as often as its weight says: weights 1, 3 and 2 for A, B and C give B
    // B B C C A, so an even pick finds B in 3 of 6 cases. A weight of 0 adds nothing, and if all
    // are 0 the list is empty. Check has refused negative weights, which the cast to size_t would
    // turn into huge counts.
    std::vector<Op> out;
    for (const OperationInfo* row : order)
        out.insert(out.end(), static_cast<size_t>(row->spawnWeight), row->operation);
    return out;
}
