/*
 * Reads the game's colours from a JSON theme and answers which colour to draw for a player, a gate
 * operation or an ink. Faults are reported to the log and the reading goes on, with white standing
 * in where no colour could be had. Two player palettes matter afterwards: _palette is the one in
 * play, which PlayerColor reads, and _shown is an optional replacement for the screen, set by
 * SetColorBlindMode. ShownColor and ShownForPaint lead from the first to the second, while
 * PatternOf gives the pattern number that goes with a player colour.
 */
#include "game/rules/Theme.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/scene/Fields.h"
#include "game/rules/DataFile.h"

using nlohmann::json;

namespace {

// Looks a name up in the enum's registered names, matching case exactly. out is left untouched on
// failure, so callers must test the result before using it.
template <class E>
bool EnumByName(const std::string& name, E& out) {
    if (const auto* names = engine::EnumNames<E>::get())
        for (const auto& [n, v] : *names)
            if (n == name) {
                out = static_cast<E>(v);
                return true;
            }
    return false;
}

// The reverse lookup, for messages; a value without a registered name is written as its number.
template <class E>
std::string EnumName(E value) {
    if (const auto* names = engine::EnumNames<E>::get())
        for (const auto& [n, v] : *names)
            if (v == static_cast<int>(value)) return n;
    return std::to_string(static_cast<int>(value));
}

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Pairs a JSON key with the ink it fills, through a pointer to member, so that one loop can serve
// them all.
struct InkField {
    const char* name;
    engine::Color Theme::Inks::*member;
};

// ReadInks resets, fills and checks the inks through this table alone: an ink not listed here
// would be neither set to white nor accepted from the file.
const InkField kInkFields[] = {
    {"plateHighlighted", &Theme::Inks::plateHighlighted},
    {"plateNormal", &Theme::Inks::plateNormal},
    {"nameHighlighted", &Theme::Inks::nameHighlighted},
    {"nameNormal", &Theme::Inks::nameNormal},
    {"userRingDark", &Theme::Inks::userRingDark},
    {"userRingLight", &Theme::Inks::userRingLight},
    {"valueAtMax", &Theme::Inks::valueAtMax},
    {"valueNormal", &Theme::Inks::valueNormal},
    {"speakerMuted", &Theme::Inks::speakerMuted},
    {"speakerOn", &Theme::Inks::speakerOn},
    {"aimGuideRim", &Theme::Inks::aimGuideRim},
    {"labelBacking", &Theme::Inks::labelBacking},
};

}  // namespace

Theme Theme::Load(engine::Resources& res, const std::string& path) {
    Theme t;
    t._fileName = path + ".json";
    json doc;
    // A file that cannot be read at all is one fault: everything is white.
    if (DataFile::Read(res, path, doc))
        t.Read(doc);
    else
        t.ReadInks(json::object(), false);
    return t;
}

// On a parse failure ReadInks runs with an empty object and no reporting, only to turn the inks
// white; further messages about missing inks would repeat a single fault.
Theme Theme::LoadText(const std::string& text, const std::string& fileName) {
    Theme t;
    t._fileName = fileName;
    json doc;
    if (DataFile::Parse(text, fileName, doc))
        t.Read(doc);
    else
        t.ReadInks(json::object(), false);
    return t;
}

void Theme::Read(const json& doc) {
    if (!doc.is_object()) {
        DataFile::Report(_fileName, "",
                         "the theme is an object with \"palette\", \"palettes\", "
                         "\"operationTints\" and \"inks\"");
        ReadInks(json::object(), false);
        return;
    }
    // Unknown keys are only reported, so a misspelt section shows up here as well as being treated
    // as absent by its reader.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "palette" && it.key() != "palettes" && it.key() != "operationTints" &&
            it.key() != "inks" && it.key() != "colorBlindPalettes")
            DataFile::Report(_fileName, DataFile::Child("", it.key()), "unknown field (ignored)");
    // The palettes must be read first: ReadColorBlindPalettes accepts only names already found in
    // _palettes.
    ReadPalettes(doc);
    ReadColorBlindPalettes(doc);
    ReadTints(doc);
    ReadInks(doc, true);
}

void Theme::ReadPalettes(const json& doc) {
    const auto list = doc.find("palettes");
    if (list == doc.end() || !list->is_array()) {
        DataFile::Report(_fileName, "/palettes", "a list of palettes is needed; every player is drawn white");
        // _palette keeps no colours, so PlayerColor answers white for every type. The "palette"
        // key is not looked at, since there is nothing to choose from.
        return;
    }
    const auto* typeNames = engine::EnumNames<ColorModel::Type>::get();
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = DataFile::Child("/palettes", i);
        const json& p = (*list)[i];
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("colors") ||
            !p["colors"].is_object()) {
            DataFile::Report(_fileName, at,
                             "a palette is {\"name\": text, \"colors\": {colour name: colour}}");
            continue;
        }
        Palette palette;
        palette.name = p["name"].get<std::string>();
        // One bad, unknown, missing or clashing colour rejects the whole palette, but the colour
        // loops go on after a fault so that a single load reports them all. An unknown field
        // beside "name" and "colors" does not clear the flag.
        bool good = true;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key() != "name" && it.key() != "colors")
                DataFile::Report(_fileName, DataFile::Child(at, it.key()), "unknown field (ignored)");
        const json& colors = p["colors"];
        for (auto it = colors.begin(); it != colors.end(); ++it) {
            const std::string cat = DataFile::Child(DataFile::Child(at, "colors"), it.key());
            ColorModel::Type type;
            if (!EnumByName(it.key(), type)) {
                DataFile::Report(_fileName, cat, "no player colour is called \"" + it.key() + "\"");
                good = false;
                continue;
            }
            std::string why;
            engine::Color c;
            if (!DataFile::ReadColor(it.value(), c, why)) {
                DataFile::Report(_fileName, cat, why);
                good = false;
                continue;
            }
            palette.colors[type] = c;
        }
        // Looks in the JSON rather than in palette.colors, so a colour that is present but
        // unreadable is not reported a second time as missing.
        if (typeNames)
            for (const auto& [name, value] : *typeNames)
                if (!colors.contains(name)) {
                    DataFile::Report(_fileName, DataFile::Child(at, "colors"), "no colour for " + name);
                    good = false;
                }
        // The ranking gives a paint sample to the first player colour within the tolerance on
        // every channel; two colours that close would share (or steal) each other's ground.
        const auto players = ColorModel::GetColors();
        // Testing good in both loops skips palettes already rejected and stops at the first clash,
        // so one pair is reported. Starting b at a + 1 compares each pair once and no colour with
        // itself.
        for (size_t a = 0; a < players.size() && good; ++a)
            for (size_t b = a + 1; b < players.size() && good; ++b) {
                const engine::Color ca = palette.colors[players[a]], cb = palette.colors[players[b]];
                if (ColorModel::Matches(ca, cb)) {
                    DataFile::Report(_fileName, DataFile::Child(at, "colors"),
                                     EnumName(players[a]) + " and " + EnumName(players[b]) +
                                         " are too close for the ranking to tell their paint apart (every "
                                         "channel within " +
                                         Number(ColorModel::MatchTolerance) + ")");
                    good = false;
                }
            }
        if (good) _palettes.push_back(std::move(palette));
    }

    // Runs after the whole list is read, because the choice can only fall on a palette that passed
    // the checks. With two palettes of the same name, the earlier one wins.
    const auto chosen = doc.find("palette");
    if (chosen == doc.end() || !chosen->is_string()) {
        DataFile::Report(_fileName, "/palette", "the name of the palette in play is needed");
    } else {
        for (const Palette& p : _palettes)
            if (p.name == chosen->get<std::string>()) {
                _palette = p;
                return;
            }
        DataFile::Report(_fileName, "/palette",
                         "no usable palette is called \"" + chosen->get<std::string>() + "\"");
    }
    // Reached when the name is missing, not a text or matches nothing. The first usable palette
    // takes over, so one wrong name does not turn the players white.
    if (!_palettes.empty()) {
        _palette = _palettes.front();
        DataFile::Report(_fileName, "/palette", "the palette \"" + _palette.name + "\" is used instead");
    } else {
        DataFile::Report(_fileName, "/palettes", "no palette can be used; every player is drawn white");
    }
}

// Records which palette name serves each colour-blind setting. Only the name is kept;
// ColorBlindPalette finds the palette itself when a mode is set.
void Theme::ReadColorBlindPalettes(const json& doc) {
    const auto names = doc.find("colorBlindPalettes");
    if (names == doc.end()) return;  // no colour-blind palettes: the patterns alone
    if (!names->is_object()) {
        DataFile::Report(_fileName, "/colorBlindPalettes",
                         "an object of colour-blind setting (\"red-green\", \"blue-yellow\") to palette name "
                         "is needed");
        return;
    }
    for (auto it = names->begin(); it != names->end(); ++it) {
        const std::string at = DataFile::Child("/colorBlindPalettes", it.key());
        ColorBlindMode mode;
        // Off is a valid name of the enum but means that no replacement is shown, so it cannot be
        // given a palette.
        if (!EnumByName(it.key(), mode) || mode == ColorBlindMode::Off) {
            DataFile::Report(_fileName, at, "no colour-blind setting is called \"" + it.key() + "\"");
            continue;
        }
        if (!it.value().is_string()) {
            DataFile::Report(_fileName, at, "the name of a palette is needed");
            continue;
        }
        const std::string name = it.value().get<std::string>();
        bool found = false;
        for (const Palette& p : _palettes) found = found || p.name == name;
        if (!found) {
            DataFile::Report(_fileName, at,
                             "no usable palette is called \"" + name + "\"; the palette in play is shown");
            // The setting gets no entry, so choosing it later leaves _shown empty and the palette
            // in play on screen.
            continue;
        }
        _colorBlindNames[mode] = name;
    }
}

// Fills _tints one operation at a time, so a bad entry costs only its own tint. Operations left
// out are not reported here; OperationTint returns false for them.
void Theme::ReadTints(const json& doc) {
    const auto tints = doc.find("operationTints");
    if (tints == doc.end() || !tints->is_object()) {
        DataFile::Report(_fileName, "/operationTints",
                         "an object of operation name to colour is needed; gates are drawn white");
        return;
    }
    for (auto it = tints->begin(); it != tints->end(); ++it) {
        const std::string at = DataFile::Child("/operationTints", it.key());
        ArithmeticRule::Operation op;
        // None is a name of the enum too, but it stands for no operation and so takes no tint.
        if (!EnumByName(it.key(), op) || op == ArithmeticRule::Operation::None) {
            DataFile::Report(_fileName, at, "no gate operation is called \"" + it.key() + "\"");
            continue;
        }
        std::string why;
        engine::Color c;
        if (!DataFile::ReadColor(it.value(), c, why)) {
            DataFile::Report(_fileName, at, why);
            continue;
        }
        _tints[op] = c;
    }
}

void Theme::ReadInks(const json& doc, bool report) {
    // White goes in before anything can return, so an ink that the file does not mention has a
    // defined colour.
    for (const InkField& f : kInkFields) _inks.*f.member = engine::Color::white();
    if (!report) return;
    const auto inks = doc.find("inks");
    if (inks == doc.end() || !inks->is_object()) {
        DataFile::Report(_fileName, "/inks", "an object of ink name to colour is needed; the inks are white");
        return;
    }
    for (auto it = inks->begin(); it != inks->end(); ++it) {
        const std::string at = DataFile::Child("/inks", it.key());
        // Stays null when no entry of kInkFields has this key, which is how an unknown ink is told
        // apart.
        const InkField* field = nullptr;
        for (const InkField& f : kInkFields)
            if (it.key() == f.name) field = &f;
        if (!field) {
            DataFile::Report(_fileName, at, "no ink is called \"" + it.key() + "\"");
            continue;
        }
        std::string why;
        if (!DataFile::ReadColor(it.value(), _inks.*field->member, why)) DataFile::Report(_fileName, at, why);
    }
    // A second pass from the table's side finds the inks the file left out, which the loop over
    // the file's own keys cannot see.
    for (const InkField& f : kInkFields)
        if (!inks->contains(f.name))
            DataFile::Report(_fileName, "/inks",
                             std::string("no colour for the ink \"") + f.name + "\"; white is used");
}

// The colour of the palette in play, whatever the colour-blind setting; the screen's colour comes
// from ShownColor.
engine::Color Theme::PlayerColor(ColorModel::Type type) const {
    auto it = _palette.colors.find(type);
    return it == _palette.colors.end() ? engine::Color::white() : it->second;
}

// With a replacement palette, a type it lacks is white; it does not fall back to the palette in
// play.
engine::Color Theme::ShownColor(ColorModel::Type type) const {
    if (!_shown) return PlayerColor(type);
    auto it = _shown->colors.find(type);
    return it == _shown->colors.end() ? engine::Color::white() : it->second;
}

// The pattern number is the type's position in ColorModel::GetColors(), so reordering that list
// changes which pattern a player gets. A type outside the list has -1.
int Theme::PatternOf(ColorModel::Type type) {
    const auto players = ColorModel::GetColors();
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] == type) return static_cast<int>(i);
    return -1;
}

// Works back from a colour on screen to its player. The channels are compared exactly and alpha is
// ignored, so a faded colour still matches but one that was tinted or blended does not. The test
// is on _mode, not _shown, so patterns appear even when the setting has no palette.
int Theme::PatternOf(const engine::Color& shown) const {
    if (_mode == ColorBlindMode::Off) return -1;
    for (ColorModel::Type type : ColorModel::GetColors()) {
        const engine::Color c = ShownColor(type);
        if (c.r == shown.r && c.g == shown.g && c.b == shown.b) return PatternOf(type);
    }
    return -1;
}

// Translates a paint colour to its screen colour by finding the player who paints with it. Only an
// exact match of red, green and blue is replaced; anything else, such as the colour of bare
// ground, comes back unchanged.
engine::Color Theme::ShownForPaint(const engine::Color& paint) const {
    if (!_shown) return paint;
    for (ColorModel::Type type : ColorModel::GetColors()) {
        const engine::Color c = PlayerColor(type);
        if (c.r == paint.r && c.g == paint.g && c.b == paint.b) {
            engine::Color shown = ShownColor(type);
            // Keeps the paint's transparency: a sample at alpha 0.5 takes the new hue and stays at
            // 0.5.
            shown.a = paint.a;
            return shown;
        }
    }
    return paint;
}

// The pointer leads into _palettes, so it holds only as long as that vector is neither changed nor
// destroyed; null means the mode has no palette.
const Theme::Palette* Theme::ColorBlindPalette(ColorBlindMode mode) const {
    auto it = _colorBlindNames.find(mode);
    if (it == _colorBlindNames.end()) return nullptr;
    for (const Palette& p : _palettes)
        if (p.name == it->second) return &p;
    return nullptr;
}

void Theme::SetColorBlindMode(ColorBlindMode mode) {
    _mode = mode;
    const Palette* p = mode == ColorBlindMode::Off ? nullptr : ColorBlindPalette(mode);
    // A copy is stored rather than the pointer, because a copied Theme would otherwise point into
    // the palettes of the one it was copied from.
    _shown = p ? std::optional<Palette>(*p) : std::nullopt;
}

// out is written only on success, so a caller can put its default there beforehand and ignore a
// missing tint.
bool Theme::OperationTint(ArithmeticRule::Operation op, engine::Color& out) const {
    auto it = _tints.find(op);
    if (it == _tints.end()) return false;
    out = it->second;
    return true;
}
