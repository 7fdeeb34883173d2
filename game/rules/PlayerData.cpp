/*
 * Gives each constructed player its own guid, colour model and upper value.
 */
#include "game/rules/PlayerData.h"

PlayerData::PlayerData(ColorModel::Type colorType, int maxValue)
    : maxValue(maxValue), colorModel(colorType), _guid(engine::Guid::NewGuid()) {}
