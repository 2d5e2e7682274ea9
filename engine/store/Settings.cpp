// The settings file: reading, the damaged-file rule, the atomic write, and the push to the sound.
#include "engine/store/Settings.h"

#include "engine/core/Product.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/store/FileIO.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <system_error>

namespace engine {

// Turns the settings file into a SettingsValues and back, and hands the result to one registered
// follower. Open reads the text and passes it to Parse, which accepts the whole file or nothing; a
// rejected file is set aside and Format writes the defaults in its place. Set clamps, stores,
// applies and then saves. An empty dir_ means there is nowhere to save: values still change and
// reach the follower, but nothing is written. The follower is shared by all Settings objects.
std::string Settings::Header() {
    return "# " + Product().slug + " settings v1";
}

namespace {

// Carriage returns are cut as well, so a file saved with "\r\n" endings still parses.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Leaves out untouched on failure. The whole text must be the number: "80x" stops the conversion
// before the end and is refused, as is "101" with a high of 100.
bool ReadInt(std::string_view text, int low, int high, int& out) {
    if (text.empty()) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

} // namespace

// Without a data directory Open is not called, so dir_ stays empty and the defaults stand.
Settings::Settings() {
    const std::string& dir = Runtime::Get().GetResources().DataDirectory();
    if (!dir.empty()) Open(dir);
}

std::filesystem::path Settings::FilePath() const {
    return dir_ / std::string(FileName);
}

std::optional<SettingsValues> Settings::Parse(std::string_view text, std::string& error) {
    SettingsValues values;
    std::set<std::string, std::less<>> seen;
    bool first = true;
    // The test of first lets an empty text in once, so it fails on the header instead of passing
    // as all defaults.
    while (!text.empty() || first) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack its "\n": the rest is then taken whole and the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (first) {
            first = false;
            if (line != Header()) {
                error = "the first line is not \"" + Header() + "\"";
                return std::nullopt;
            }
            continue;
        }
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = "a line without \"=\": \"" + std::string(line) + "\"";
            return std::nullopt;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        // Keys are compared after trimming, so "music=1" and "music =2" count as the same key.
        if (!seen.insert(std::string(key)).second) {
            error = "\"" + std::string(key) + "\" given twice";
            return std::nullopt;
        }
        int number = 0;
        bool ok = false;
        if (key.substr(0, BindPrefix.size()) == BindPrefix) {
            const std::string_view action = key.substr(BindPrefix.size());
            // The test for an empty action is needed because all_of accepts an empty range; a bare
            // "bind." is refused here.
            ok = !action.empty() && std::all_of(action.begin(), action.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
            });
            std::vector<std::string> keys;
            // Takes one name a pass: "w,gamepadx" gives "w", then "gamepadx", where no comma is
            // left and the loop stops. A bad action or name ends it through ok.
            for (std::string_view rest = value; ok;) {
                const size_t comma = rest.find(',');
                const std::string_view one = Trim(rest.substr(0, comma));
                std::string name(one);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // Comparing with the lowered copy refuses capitals: "W" becomes "w", which differs
                // from the text.
                ok = Input::IsKeyName(name) && name == one &&
                     std::find(keys.begin(), keys.end(), name) == keys.end();
                keys.push_back(std::move(name));
                if (comma == std::string_view::npos) break;
                rest = rest.substr(comma + 1);
            }
            if (ok) values.bindings[std::string(action)] = std::move(keys);
        } else if (key == "music") {
            ok = ReadInt(value, 0, 100, values.musicVolume);
        } else if (key == "effects") {
            ok = ReadInt(value, 0, 100, values.effectsVolume);
        } else if (key == "mute") {
            ok = ReadInt(value, 0, 1, number);
            values.muted = number == 1;
        } else if (key == "fullscreen") {
            ok = ReadInt(value, 0, 1, number);
            values.fullscreen = number == 1;
        } else {
            error = "an unknown setting \"" + std::string(key) + "\"";
            return std::nullopt;
        }
        // One check serves every branch; whatever a failed branch left in values is dropped with
        // it.
        if (!ok) {
            error = "\"" + std::string(key) + "\" has the value \"" + std::string(value) + "\"";
            return std::nullopt;
        }
    }
    return values;
}

// Must write only what Parse accepts, or the next Open treats the file as damaged. It does no
// range checks itself; Set clamps the volumes beforehand.
std::string Settings::Format(const SettingsValues& values) {
    std::string text = Header();
    text += "\nmusic=" + std::to_string(values.musicVolume);
    text += "\neffects=" + std::to_string(values.effectsVolume);
    text += "\nmute=" + std::string(values.muted ? "1" : "0");
    text += "\nfullscreen=" + std::string(values.fullscreen ? "1" : "0");
    for (const auto& [action, keys] : values.bindings) {
        text += "\n" + std::string(BindPrefix) + action + "=";
        for (size_t i = 0; i < keys.size(); ++i)
            text += (i ? "," : "") + keys[i];
    }
    text += "\n";
    return text;
}

// Values go back to the defaults first, so every path that reads no valid file ends with them.
void Settings::Open(const std::filesystem::path& dir) {
    dir_ = dir;
    values_ = SettingsValues{};
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    // Looks at the link itself, so a link to a missing target counts as present and is not taken
    // for a first run.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        Apply();
        return; // first run: the defaults, written at the first change
    }
    std::string text;
    std::string error;
    std::optional<SettingsValues> read;
    if (ReadRegularFile(path, MaxTextFileBytes, text, error)) read = Parse(text, error);
    if (read) {
        values_ = *read;
        Apply();
        return;
    }
    // Damaged: kept aside for a look under a name of its own, and the defaults written in its place.
    std::string moveError;
    std::vector<std::filesystem::path> removed;
    const std::filesystem::path aside = KeepDamagedCopy(path, moveError, removed);
    Log::Warning(std::string(DamagedLine) + path.string() + ": " + error +
                 (aside.empty() ? " (it could not be moved aside: " + moveError + ")"
                                : " (moved to " + aside.string() + ")") +
                 DescribeRemoved(removed));
    if (aside.empty()) {
        // Still there: the defaults hold for this run, and the damaged file is not written over.
        dir_.clear();
        Apply();
        return;
    }
    std::string writeError;
    // values_ still holds the defaults here. If the write fails, dir_ stays set, so a later change
    // tries again.
    if (!WriteFileAtomic(path, Format(values_), writeError))
        Log::Warning("Settings not written: " + writeError);
    Apply();
}

void Settings::Set(const SettingsValues& values) {
    SettingsValues clamped = values;
    clamped.musicVolume = std::clamp(clamped.musicVolume, 0, 100);
    clamped.effectsVolume = std::clamp(clamped.effectsVolume, 0, 100);
    // Compared after clamping: 150 over a stored 100 is no change and causes no write, though the
    // follower is still called.
    const bool changed = !(clamped == values_);
    values_ = clamped;
    Apply();
    if (!changed || dir_.empty()) return;
    std::string error;
    if (!WriteFileAtomic(FilePath(), Format(values_), error)) Log::Warning("Settings not written: " + error);
}

namespace {
// A static inside the function is ready at its first use, whichever source file calls first.
Settings::Follower& GivenFollower() {
    static Settings::Follower follower = nullptr;
    return follower;
}
} // namespace

// The new follower is not called here; it gets the values at the next Apply. Null turns following
// off.
void Settings::SetFollower(Follower follower) {
    GivenFollower() = follower;
}

void Settings::Apply() const {
    if (GivenFollower()) GivenFollower()(values_);
}

} // namespace engine
