/*
 * Turns each row of the settings panel into a small set of numbered choices and converts between
 * those numbers, the texts shown and the stored settings. Choice reads the current number from the
 * sound, access or document hook, and ChoiceText words it in the language shown. Change works out
 * the neighbouring number and hands it to Choose, which writes the setting. The object holds no
 * setting values itself, so a row shows what its hook reports at that moment. ChoiceCount sets the
 * valid range that ChoiceText, Change and Choose rely on.
 */
#include "game/settings/SettingsRows.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/rules/GameData.h"
#include "game/rules/Language.h"
#include "game/settings/AccessSettings.h"
#include "game/settings/SettingsDocument.h"
#include "game/sound/SoundSettings.h"

namespace {

// Indexed by the Row value, so the order must match the enum. The names also form the text keys,
// such as "settings.volume", so renaming one here needs its text renamed too.
constexpr const char* kNames[SettingsRows::kCount] = {"sound",     "volume",     "effects",       "music",
                                                      "vibration", "colorBlind", "reducedMotion", "textSize",
                                                      "language",  "close"};
// A mode's position must equal its enum value: Choice returns the enum cast to int, while Choose
// and ChoiceText index this table. Off must stay first, because ChoiceText words choice 0 as off.
constexpr Theme::ColorBlindMode kModes[] = {Theme::ColorBlindMode::Off, Theme::ColorBlindMode::RedGreen,
                                            Theme::ColorBlindMode::BlueYellow};
constexpr int kTextSizeCount = static_cast<int>(std::size(SettingsDocument::kTextSizes));

// In C++ the remainder of a negative number is negative, hence the second step: for n = 3, -1
// gives -1, then 2, so stepping back from the first choice lands on the last. n must be above 0.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

std::string OnOff(bool on) {
    return GameText(on ? "settings.on" : "settings.off");
}

}  // namespace

const std::vector<std::string>& SettingsRows::LanguageChoices() {
    // Built once, on the first call. Auto comes first because Choice falls back to index 0.
    static const std::vector<std::string> choices = [] {
        std::vector<std::string> c{Language::kAuto};
        for (const std::string& code : Language::Supported()) c.push_back(code);
        return c;
    }();
    return choices;
}

const char* SettingsRows::Name(Row row) {
    return kNames[static_cast<int>(row)];
}

int SettingsRows::IndexOf(const std::string& name) {
    for (int i = 0; i < kCount; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

bool SettingsRows::IsSwitch(Row row) {
    switch (row) {
        case Row::Sound:
        case Row::Effects:
        case Row::Music:
        case Row::Vibration:
        case Row::ReducedMotion:
            return true;
        default:
            return false;
    }
}

std::string SettingsRows::Label(Row row) const {
    return GameText(std::string("settings.") + Name(row));
}

std::string SettingsRows::ChoiceText(Row row, int choice) const {
    // Guards the table lookups below against an index outside the row's range.
    if (choice < 0 || choice >= ChoiceCount(row)) return "";
    switch (row) {
        case Row::Sound:
        case Row::Effects:
        case Row::Music:
        case Row::Vibration:
        case Row::ReducedMotion:
            return OnOff(choice == 1);
        case Row::Volume:
        case Row::TextSize: {
            // Volume choices are tenths, so 7 reads as 70; a text size choice is an index, so 1
            // reads as 125.
            const int percent = row == Row::Volume ? choice * 10 : SettingsDocument::kTextSizes[choice];
            return GameData::Current().strings().Format("share.percent", {{"n", std::to_string(percent)}});
        }
        case Row::ColorBlind: {
            if (choice == 0) return OnOff(false);
            return GameText(std::string("settings.colorBlind.") +
                            (kModes[choice] == Theme::ColorBlindMode::RedGreen ? "redGreen" : "blueYellow"));
        }
        case Row::Language:
            return GameText("settings.language." + LanguageChoices()[choice]);
        case Row::Close:
            break;
    }
    return "";
}

int SettingsRows::ChoiceCount(Row row) const {
    switch (row) {
        case Row::Volume:
            return 11;
        case Row::ColorBlind:
            return static_cast<int>(std::size(kModes));
        case Row::TextSize:
            return kTextSizeCount;
        case Row::Language:
            return static_cast<int>(LanguageChoices().size());
        case Row::Close:
            return 1;
        default:
            // The on/off rows.
            return 2;
    }
}

int SettingsRows::Choice(Row row) const {
    SoundSettings* sound = _hooks.sound;
    AccessSettings* access = _hooks.access;
    switch (row) {
        case Row::Sound:
            // The setting is stored as muted but the row shows sound on, so the value is inverted
            // here and again in Choose.
            return sound && !sound->muted() ? 1 : 0;
        case Row::Volume:
            // Rounds to the nearest tenth: a volume of 0.25 gives choice 3, shown as 30 percent.
            return sound ? static_cast<int>(std::lround(sound->volume() * 10)) : 10;
        case Row::Effects:
            return !sound || sound->effects() ? 1 : 0;
        case Row::Music:
            return !sound || sound->music() ? 1 : 0;
        case Row::Vibration:
            return !sound || sound->vibration() ? 1 : 0;
        case Row::ColorBlind:
            return access ? static_cast<int>(access->colorBlind()) : 0;
        case Row::ReducedMotion:
            return access && access->reducedMotion() ? 1 : 0;
        case Row::TextSize: {
            const int size = access ? access->textSize() : 100;
            for (int i = 0; i < kTextSizeCount; ++i)
                if (SettingsDocument::kTextSizes[i] == size) return i;
            return 0;
        }
        case Row::Language: {
            const std::string code =
                _hooks.document ? _hooks.document->values().language.code : Language::kAuto;
            const auto& choices = LanguageChoices();
            const auto it = std::find(choices.begin(), choices.end(), code);
            // A code without a table counts as auto here; the stored code stays until a language
            // is chosen.
            return it == choices.end() ? 0 : static_cast<int>(it - choices.begin());
        }
        case Row::Close:
            break;
    }
    return 0;
}

void SettingsRows::Change(Row row, int step) {
    if (row == Row::Close) return;
    const int n = ChoiceCount(row);
    // The volume stops at its ends; the other rows go round.
    const int next =
        row == Row::Volume ? std::clamp(Choice(row) + step, 0, n - 1) : Wrap(Choice(row) + step, n);
    Choose(row, next);
}

void SettingsRows::Choose(Row row, int choice) {
    // An index outside the row's range changes nothing.
    if (choice < 0 || choice >= ChoiceCount(row)) return;
    SoundSettings* sound = _hooks.sound;
    AccessSettings* access = _hooks.access;
    switch (row) {
        case Row::Sound:
            if (sound) sound->SetMuted(choice == 0);
            break;
        case Row::Volume:
            if (sound) sound->SetVolume(static_cast<float>(choice) / 10.0f);
            break;
        case Row::Effects:
            if (sound) sound->SetEffects(choice == 1);
            break;
        case Row::Music:
            if (sound) sound->SetMusic(choice == 1);
            break;
        case Row::Vibration:
            if (sound) sound->SetVibration(choice == 1);
            break;
        case Row::ColorBlind:
            if (access) access->SetColorBlind(kModes[choice]);
            break;
        case Row::ReducedMotion:
            if (access) access->SetReducedMotion(choice == 1);
            break;
        case Row::TextSize:
            if (access) access->SetTextSize(SettingsDocument::kTextSizes[choice]);
            break;
        case Row::Language:
            // Language is written straight to the document, so it must be saved here. The hook
            // below runs even if saving fails or there is no document.
            if (_hooks.document) {
                _hooks.document->values().language.code = LanguageChoices()[choice];
                _hooks.document->Save();
            }
            if (_hooks.showLanguage) _hooks.showLanguage(LanguageChoices()[choice]);
            break;
        case Row::Close:
            break;
    }
}
