// Preference store: parse, serialize, atomic flush, corrupt-file recovery.
#include "engine/store/Preferences.h"
#include "engine/core/Runtime.h"

#include "engine/core/Product.h"

#include "engine/core/Log.h"
#include "engine/store/FileIO.h"

#include <charconv>
#include <filesystem>

namespace engine {

namespace {
std::string Header() {
    return "# " + Product().slug + " preferences v1";
}

bool ValidKey(std::string_view key) {
    return !key.empty() && key.find_first_of(std::string_view("=\n\r\0", 4)) == std::string_view::npos;
}
} // namespace

bool Preferences::Parse(std::string_view text, std::map<std::string, int32_t, std::less<>>& out) {
    // NUL bytes never belong to the file; a block of them is what a damaged disk write leaves.
    if (text.find('\0') != std::string_view::npos) return false;
    std::map<std::string, int32_t, std::less<>> values;
    bool sawHeader = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) return false; // every line, the last included, ends in "\n"
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // A file passed through an editor that ends lines with "\r\n" still reads the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!sawHeader) {
            if (line != Header()) return false;
            sawHeader = true;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) return false;
        std::string_view key = line.substr(0, eq);
        std::string_view number = line.substr(eq + 1);
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec != std::errc() || ptr != number.data() + number.size() || number.empty()) return false;
        values[std::string(key)] = value;
    }
    if (!sawHeader) return false;
    out = std::move(values);
    return true;
}

std::string Preferences::Serialize(const std::map<std::string, int32_t, std::less<>>& values) {
    std::string out = Header();
    out += '\n';
    for (const auto& [key, value] : values) {
        out += key;
        out += '=';
        out += std::to_string(value);
        out += '\n';
    }
    return out;
}

void Preferences::Open(const std::string& path) {
    // Switching files keeps what was written to the old one.
    if (dirty_ && !path_.empty()) Flush();
    path_ = path;
    values_.clear();
    dirty_ = false;
    flushFailed_ = false;
    writable_ = true;
    std::error_code ec;
    // A dangling link counts as present: it is moved aside like any other unreadable store.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;

    std::string text;
    std::string readError;
    if (ReadRegularFile(path, MaxStoreFileBytes, text, readError)) {
        if (Parse(text, values_)) return;
        readError = "its text is not a preference store";
    }

    // Keep the damaged file for the player's sake, under a name of its own; start from defaults.
    const std::string aside = DamagedCopyName(path).string();
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        // Could not move it: keep a copy instead, and when even that fails never write over it.
        std::error_code copyError;
        std::filesystem::copy_file(path, aside, copyError);
        if (copyError) {
            writable_ = false;
            Log::Error("The preference store " + path + " is unreadable (" + readError +
                       ") and could not be moved aside (" + ec.message() +
                       "); starting from defaults and leaving the file untouched");
        } else {
            Log::Error("The preference store " + path + " was unreadable (" + readError +
                       "); a copy was kept as " + aside + " and the game starts from defaults" +
                       DescribeRemoved(PruneDamagedCopies(path)));
        }
    } else {
        Log::Error("The preference store " + path + " was unreadable (" + readError + "); it was moved to " +
                   aside + " and the game starts from defaults" + DescribeRemoved(PruneDamagedCopies(path)));
    }
    values_.clear();
}

int32_t Preferences::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::SetInt(std::string_view key, int32_t value) {
    if (!ValidKey(key)) {
        Log::Error("Preference key refused (empty, or holding '=', a line break or a NUL byte): " +
                   std::string(key));
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    dirty_ = true;
    flushFailed_ = false;
}

bool Preferences::Flush() {
    if (path_.empty()) return false;
    if (!writable_) {
        Log::Error("The preference store " + path_ +
                   " is not written: it holds unreadable data that could not be kept aside");
        flushFailed_ = true;
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(path_, Serialize(values_), error)) {
        Log::Error("Could not write the preference store " + path_ + ": " + error);
        flushFailed_ = true;
        return false;
    }
    dirty_ = false;
    return true;
}

Preferences& Runtime::MakePrefs() {
    auto made = std::make_shared<Preferences>();
    prefs_ = made.get();
    // A normal exit keeps what was written without an explicit flush (OnDestroy writes included).
    // A store whose last flush failed (the game's final save, already logged) and that has not
    // changed since is left alone: the same write would fail again and say so a second time.
    Keep(made, [store = made.get()] {
        if (store->Dirty() && !store->FlushFailedSinceChange()) store->Flush();
    });
    return *prefs_;
}

} // namespace engine
