// The player's settings (music and effects volume, mute, fullscreen), kept by the engine in a file of
// its own in the data directory: they are the player's choices about the machine, not the game's rules,
// so they stay out of the preference store. The file is written atomically on every change.
//
// File "settings.txt", UTF-8, lines ended by "\n":
//   # <product slug> settings v1
//   music=80          0 to 100
//   effects=100       0 to 100
//   mute=0            0 or 1
//   fullscreen=0      0 or 1
//   bind.ACTION=KEYS  optional, one line an action the player rebound: its keys and controller
//                     buttons by input name, lower case, comma-separated ("bind.launch=w,gamepadx")
// A file that cannot be read as such (a wrong first line, an unknown key, a value out of range, a
// line twice, a bound key that is no key's name or is given twice, not a regular file) is damaged:
// it is logged, moved aside to "settings.txt.damaged-YYYYMMDD-HHMMSS" (the ten newest such copies
// are kept) and replaced by the defaults. A missing file means the defaults; it is written at the first
// change.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SettingsValues {
    int musicVolume = 80;    // percent
    int effectsVolume = 100; // percent
    bool muted = false;
    bool fullscreen = false;
    // Keys the player bound, by action name; an action not here has the game's default keys.
    std::map<std::string, std::vector<std::string>> bindings;
    bool operator==(const SettingsValues&) const = default;
};

class Settings {
public:
    static constexpr std::string_view FileName = "settings.txt";
    // "# <product slug> settings v1"
    static std::string Header();
    static constexpr std::string_view BindPrefix = "bind.";
    static constexpr std::string_view DamagedLine = "Settings file damaged, defaults in use: ";

    // Reads the file of the runtime's data directory (defaults when there is none).
    Settings();

    // Reads the file in `dir`; a damaged one is logged, moved aside and replaced by the defaults.
    void Open(const std::filesystem::path& dir);
    const SettingsValues& Values() const { return values_; }
    // Keeps new values: written to the file at once (a failed write is logged and the values hold
    // for this run) and applied to the sound.
    void Set(const SettingsValues& values);
    // Pushes the values to whatever follows them (the sound, when there is one).
    void Apply() const;
    // Who follows the values: the sound sets it when it starts. Settings sit below the sound, so
    // they only know a function to call.
    using Follower = void (*)(const SettingsValues& values);
    static void SetFollower(Follower follower);

    static std::optional<SettingsValues> Parse(std::string_view text, std::string& error);
    static std::string Format(const SettingsValues& values);
    std::filesystem::path FilePath() const;

private:
    std::filesystem::path dir_;
    SettingsValues values_;
};

} // namespace engine
