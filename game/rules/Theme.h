#pragma once
// The game's colours as data (assets/Theme.json): the player palettes, the tint of each gate
// operation and the inks of the views.
//
//   {"palette": "Standard",
//    "palettes": [{"name": "Standard", "colors": {"None": [1, 1, 1], "Red": [1, 0.32, 0.46], ...}}],
//    "colorBlindPalettes": {"red-green": "RedGreen", "blue-yellow": "BlueYellow"},
//    "operationTints": {"Addition": [1, 0, 0.3], ...},
//    "inks": {"plateHighlighted": [1, 1, 1, 0.92], ...}}
//
// "palette" names the palette in play; the others stay in the file to be chosen. A palette gives
// every ColorModel::Type its colour, and its player colours must stay apart by more than the
// ranking's matching tolerance (ColorModel::MatchTolerance): a palette whose paint could not be
// told apart is refused. Every fault is logged with the file and the JSON pointer; what cannot
// be read is drawn white (an operation tint: white as well), so the game still plays.
//
// A colour-blind setting shows the players in another palette ("colorBlindPalettes") and with a
// pattern each; the paint the ranking reads keeps the palette in play, so that what the ground
// holds and every share stay the same in every setting: PlayerColor is the paint, ShownColor
// what the views show.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "game/rules/ArithmeticRule.h"
#include "game/rules/ColorModel.h"

namespace engine {
class Resources;
}

class Theme {
  public:
    enum class ColorBlindMode : int { Off = 0, RedGreen = 1, BlueYellow = 2 };

    // The colours of the views that belong to no player.
    struct Inks {
        engine::Color plateHighlighted;  // the user's name plate in the ranking bar
        engine::Color plateNormal;       // every other name plate
        engine::Color nameHighlighted;   // the name on the user's plate
        engine::Color nameNormal;        // the name on the other plates
        engine::Color userRingDark;      // the outer band of the ring around the user's ball
        engine::Color userRingLight;     // its inner band
        engine::Color valueAtMax;        // a ball's value label at the maximum value
        engine::Color valueNormal;       // below it
        engine::Color speakerMuted;      // the speaker icon while the sound is off
        engine::Color speakerOn;         // and while it is on
        engine::Color aimGuideRim;       // the rim of the aim guide's dots
        engine::Color labelBacking;      // behind the labels over the balls and the gate pop-ups
    };

    struct Palette {
        std::string name;
        std::map<ColorModel::Type, engine::Color> colors;
    };

    static constexpr const char* DefaultPath = "Theme";

    // The theme of the file at resource path `path`; faults are logged.
    static Theme Load(engine::Resources& res, const std::string& path = DefaultPath);
    // The same from a text; `fileName` is used in messages.
    static Theme LoadText(const std::string& text, const std::string& fileName);

    // The colour of `type` in the palette in play (the paint); white for types it does not give.
    engine::Color PlayerColor(ColorModel::Type type) const;
    // The colour the views show for `type`: the colour-blind palette of the mode, else the paint.
    engine::Color ShownColor(ColorModel::Type type) const;
    // The pattern drawn over the colour a view shows (0 to 5, one per player colour), -1 with
    // the colour-blind setting off or for a colour that is no player's shown colour.
    int PatternOf(const engine::Color& shown) const;
    static int PatternOf(ColorModel::Type type);
    // The shown colour of the player whose paint colour is `paint`; `paint` itself when it is
    // nobody's or no colour-blind setting is on (for effects that take the brush's colour).
    engine::Color ShownForPaint(const engine::Color& paint) const;

    // Chooses the palette shown (kept by the settings); a mode whose palette the file lacks
    // shows the palette in play, with the patterns.
    void SetColorBlindMode(ColorBlindMode mode);
    ColorBlindMode colorBlindMode() const { return _mode; }
    // The palette shown in `mode` (null when the file names none that could be read).
    const Palette* ColorBlindPalette(ColorBlindMode mode) const;
    const Palette& palette() const { return _palette; }
    // The gate tint of `op`; false when the theme has none.
    bool OperationTint(ArithmeticRule::Operation op, engine::Color& out) const;
    const Inks& inks() const { return _inks; }

    // The palette in play (empty name when none could be read), and every readable palette.
    const std::string& paletteName() const { return _palette.name; }
    const std::vector<Palette>& palettes() const { return _palettes; }
    const std::string& fileName() const { return _fileName; }

  private:
    void Read(const nlohmann::json& doc);
    void ReadPalettes(const nlohmann::json& doc);
    void ReadTints(const nlohmann::json& doc);
    void ReadColorBlindPalettes(const nlohmann::json& doc);
    // White inks; with `report`, those of the document, each fault logged.
    void ReadInks(const nlohmann::json& doc, bool report);

    std::string _fileName;
    std::vector<Palette> _palettes;
    Palette _palette;
    std::map<ColorBlindMode, std::string> _colorBlindNames;
    ColorBlindMode _mode = ColorBlindMode::Off;
    std::optional<Palette> _shown;  // none: the palette in play is shown
    std::map<ArithmeticRule::Operation, engine::Color> _tints;
    Inks _inks{};
};

ENGINE_ENUM_NAMES(Theme::ColorBlindMode, {"off", 0}, {"red-green", 1}, {"blue-yellow", 2})
