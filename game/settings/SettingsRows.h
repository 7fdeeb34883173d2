#pragma once
// What the settings panel lists, one row per setting, and what a step of each does: a switch
// flips, a choice moves to the next or the previous one (round), the volume moves by a tenth.
// Every change goes through the owner of the setting (SoundSettings, AccessSettings, the
// language hook), which stores it at once and shows it at once. The panel's view, the keys and
// the web page's mirror all change settings through here.
#include <functional>
#include <string>
#include <vector>

class SoundSettings;
class AccessSettings;
class SettingsDocument;

class SettingsRows {
  public:
    enum class Row {
        Sound,
        Volume,
        Effects,
        Music,
        Vibration,
        ColorBlind,
        ReducedMotion,
        TextSize,
        Language,
        Close
    };
    static constexpr int kCount = 10;
    // The choices of the language row: the system's, then every table's.
    static const std::vector<std::string>& LanguageChoices();

    struct Hooks {
        SoundSettings* sound = nullptr;
        AccessSettings* access = nullptr;
        SettingsDocument* document = nullptr;  // the language section
        // Shows the language of a stored choice ("auto" or a code).
        std::function<void(const std::string& choice)> showLanguage;
    };
    explicit SettingsRows(Hooks hooks) : _hooks(std::move(hooks)) {}

    static Row At(int index) { return static_cast<Row>(index); }
    // The data name of a row ("sound", "textSize", ...): the web page's mirror names its
    // controls by it.
    static const char* Name(Row row);
    // -1 for a name that is no row.
    static int IndexOf(const std::string& name);
    // Whether the row is a switch (on or off) or the close button.
    static bool IsSwitch(Row row);

    // In the language shown.
    std::string Label(Row row) const;
    std::string Value(Row row) const { return ChoiceText(row, Choice(row)); }  // "" for Close
    std::string ChoiceText(Row row, int choice) const;
    // The value's index among the row's choices, and how many there are (a switch: 0 off, 1 on;
    // the volume: 0 to 10 tenths).
    int Choice(Row row) const;
    int ChoiceCount(Row row) const;
    // One step forward (+1) or back (-1); Close does nothing here.
    void Change(Row row, int step);
    // Sets the row to one of its choices (the web page's controls give the index).
    void Choose(Row row, int choice);

  private:
    Hooks _hooks;
};
