// Preference store: parse, serialize, atomic flush, corrupt-file recovery.
#include "engine/store/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {
constexpr std::string_view kHeader = "# tavrune-blocks preferences v1";

bool ValidKey(std::string_view key) {
    return !key.empty() && key.find_first_of(std::string_view("=\n\r\0", 4)) == std::string_view::npos;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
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
            if (line != kHeader) return false;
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
    std::string out(kHeader);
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
    writable_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;

    auto text = Resources::ReadFile(path);
    if (text && Parse(*text, values_)) return;

    // Keep the damaged file for the player's sake; start from defaults.
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec) && !ec) break;
        if (ec) break;
    }
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        // Could not move it: keep a copy instead, and when even that fails never write over it.
        std::error_code copyError;
        std::filesystem::copy_file(path, aside, copyError);
        if (copyError) {
            writable_ = false;
            Log::Error("The preference store " + path + " is unreadable and could not be moved aside (" +
                       ec.message() + "); starting from defaults and leaving the file untouched");
        } else {
            Log::Error("The preference store " + path + " was unreadable; a copy was kept as " + aside +
                       " and the game starts from defaults");
        }
    } else {
        Log::Error("The preference store " + path + " was unreadable; it was moved to " + aside +
                   " and the game starts from defaults");
    }
    values_.clear();
}

int32_t Preferences::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::SetInt(std::string_view key, int32_t value) {
    if (!ValidKey(key)) {
        Log::Error("Preference key refused (empty, or holding '=', a line break or a NUL byte): " + std::string(key));
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    dirty_ = true;
}

bool Preferences::Flush() {
    if (path_.empty()) return false;
    if (!writable_) {
        Log::Error("The preference store " + path_ + " is not written: it holds unreadable data that could not be kept aside");
        return false;
    }
    const std::string text = Serialize(values_);
    const std::string temp = path_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Could not write the preference store " + temp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        Log::Error("Could not write the preference store " + path_ + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder itself is synced.
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    dirty_ = false;
    platform::PersistData();
    return true;
}

} // namespace engine
