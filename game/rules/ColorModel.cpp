/*
 * Turns a colour type into a fixed opaque colour, worked out on the first request and kept for
 * later ones.
 */
#include "game/rules/ColorModel.h"

engine::Color ColorModel::GetColor() const {
    // While the flag is set, a change of colorType has no effect on the result.
    if (_cachedColor) return _color;
    _color = GetColorInternal();
    _cachedColor = true;
    return _color;
}

engine::Color ColorModel::GetColorInternal() const {
    switch (colorType) {
        case Type::Red:
            return {1.0f, 0.32f, 0.46f, 1.0f};
        case Type::Blue:
            return {0.32f, 0.46f, 1.0f, 1.0f};
        case Type::Green:
            return {0.12f, 0.91f, 0.63f, 1.0f};
        case Type::Yellow:
            return {0.96f, 0.89f, 0.17f, 1.0f};
        case Type::Gray:
            return {0.5f, 0.5f, 0.5f, 1.0f};
        case Type::Purple:
            return {0.64f, 0.32f, 1.0f, 1.0f};
        case Type::None:
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

std::vector<ColorModel::Type> ColorModel::GetColors() {
    // None is left out, as it stands for no colour of its own and yields plain white.
    return {Type::Red, Type::Blue, Type::Green, Type::Yellow, Type::Gray, Type::Purple};
}
