#pragma once
// The gate operations as one table: a row per operation with every fact the game has about it.
// The rows are data (assets/Operations.json, a list of records read one at a time, like the
// level list); each row's tint comes from the theme. What an operation computes stays in
// ArithmeticRule: a new operation is one row here and its case there.
//
//   {"operation": "Addition", "symbol": "+", "popup": "+", "raises": true, "reportKey": "add",
//    "spawnWeight": 10, "minValue": 3, "maxValue": 9}
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Fields.h"
#include "game/rules/ArithmeticRule.h"

namespace engine {
class Resources;
}
class Theme;

struct OperationInfo {
    ArithmeticRule::Operation operation = ArithmeticRule::Operation::None;
    // Shown before the number: on the gate ("×"), and in the pop-up over a ball that passed it.
    std::string symbol;
    std::string popup;
    // Whether it raises a value (computer players head for these; the rising sound plays).
    bool raises = false;
    // The operation's name in the balancing report ("add": the column gates_add).
    std::string reportKey;
    // How often it is drawn for a new gate, relative to the other rows' weights.
    int spawnWeight = 0;
    // The gate's number, both ends included.
    int minValue = 0;
    int maxValue = 0;
    // The gate's colour, from the theme (white when the theme has none).
    engine::Color tint = engine::Color::white();

    static void DescribeFields(engine::FieldList<OperationInfo>& f);
};

class OperationTable {
  public:
    static constexpr const char* DefaultPath = "Operations";
    // The draw list holds each row as often as its weight.
    static constexpr int MaxSpawnWeight = 1000;

    // The usable rows of the file at resource path `path`, tinted from `theme`. A bad row is
    // logged with the file and its JSON pointer and left out; the others stay.
    static OperationTable Load(engine::Resources& res, const Theme& theme,
                               const std::string& path = DefaultPath);
    // The same from a text; `fileName` is used in messages.
    static OperationTable LoadText(engine::Resources& res, const Theme& theme, const std::string& text,
                                   const std::string& fileName);

    // In the file's order.
    const std::vector<OperationInfo>& rows() const { return _rows; }
    // The row of `op`; null for None and for operations the table does not have.
    const OperationInfo* Find(ArithmeticRule::Operation op) const;
    // What a new gate's operation is drawn from: each row repeated by its weight, the heaviest
    // rows first (equal weights in the file's order).
    std::vector<ArithmeticRule::Operation> SpawnDrawList() const;
    // Takes each row's tint from `theme`.
    void ApplyTints(const Theme& theme);

  private:
    // Keeps the records that hold together, logging the others.
    void Check(std::vector<OperationInfo>& items, const std::vector<size_t>& indexes,
               const std::string& fileName);

    std::vector<OperationInfo> _rows;
};
