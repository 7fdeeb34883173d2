/*
 * Gives a new player its identity and default name, and looks the screen name up by key when
 * asked.
 */
#include "game/rules/PlayerData.h"

#include "game/rules/GameData.h"

PlayerData::PlayerData(ColorModel::Type colorType, int maxValue)
    : maxValue(maxValue),
      colorModel(colorType),
      _guid(engine::Guid::NewGuid()),
      _name(GameData::Current().strings().Get("player.default")) {}

std::string PlayerData::displayName() const {
    return _textKey.empty() ? _name : GameText(_textKey);
}
