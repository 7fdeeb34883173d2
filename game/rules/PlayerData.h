#pragma once
// One player's state in a level: identity, colour, value and name.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Guid.h"
#include "game/rules/ColorModel.h"

class PlayerData {
  public:
    // A fresh guid, value 1 and the name "Player".
    PlayerData(ColorModel::Type colorType, int maxValue);

    // Stored as given; the rules clamp before they call it.
    void SetValue(int value) { _value = value; }
    // `name` is the player's name in the log and the records; with a string table key (the
    // user's "player.you"), the screen shows that key's text in the language shown instead, so
    // that the language changes no log line.
    void SetName(std::string name, std::string textKey = "") {
        _name = std::move(name);
        _textKey = std::move(textKey);
    }

    const engine::Guid& guid() const { return _guid; }
    int value() const { return _value; }
    const std::string& name() const { return _name; }
    // The name as the screen shows it.
    std::string displayName() const;
    // The colour every view shows; paintColor() is what the ball paints and the ranking reads
    // (they differ only with a colour-blind setting).
    engine::Color color() const { return colorModel.GetColor(); }
    engine::Color paintColor() const { return colorModel.GetPaintColor(); }
    bool isMaxValue() const { return _value == maxValue; }

    const int maxValue;
    const ColorModel colorModel;

  private:
    engine::Guid _guid;
    int _value = 1;
    std::string _name;
    std::string _textKey;
};
