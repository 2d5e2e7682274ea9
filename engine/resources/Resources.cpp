// Resource lookup (user folder first, shipped resources second) and plain file output.
#include "engine/resources/Resources.h"
#include "engine/core/Runtime.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Product.h"
#include "engine/core/Utf8.h"
#include "engine/store/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#if !defined(__EMSCRIPTEN__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace engine {

namespace fs = std::filesystem;

std::string Resources::DefaultDataDirectory() {
    // An empty or relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/" + Product().slug;
    // The home folder: HOME when it names one, else the password database's. Never the working
    // directory: files planted there would be read as the player's.
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env == '/') home = env;
#if !defined(__EMSCRIPTEN__)
    if (home.empty()) {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
#endif
    if (home.empty())
        throw EngineError("no data folder: HOME is not set and the password database names no home folder "
                          "for this user; start with --data-dir DIR");
    return home + "/.local/share/" + Product().slug;
}

void Resources::SetDataDirectory(const std::string& dir) {
    if (dir.empty()) {
        // An empty folder name would put the level folder at the root of the file system.
        Log::Error("The data directory cannot be empty; keeping " +
                   (dataDir_.empty() ? std::string("none") : dataDir_));
        return;
    }
    dataDir_ = dir;
    const std::string levels = dir + "/" + Product().dataFolder + "/Resources/Levels";
    if (!MakeDirectories(levels)) Log::Error("Could not create the data directory " + levels);
}

namespace {
// A resource path names a file below a resource folder: relative, no "." or ".." step, no backslash
// and no NUL, so that no caller can reach a file outside the two folders.
bool SafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view step = path.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}

// A text resource is UTF-8 without NUL bytes or other control characters; a leading byte-order mark
// is dropped.
bool AsText(std::string& content) {
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    for (size_t i = 0; i < content.size();) {
        // NUL and the other control characters (all but tab, line and page breaks) are no text:
        // garbage written over or after a file, not what a person or the editor wrote.
        const unsigned char c = static_cast<unsigned char>(content[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7F)
            return false;
        const size_t length = Utf8SequenceLength(content, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}
} // namespace

std::vector<std::string> Resources::Candidates(std::string_view resourcePath) const {
    std::vector<std::string> out;
    if (!SafeResourcePath(resourcePath)) {
        Log::Warning("Resource path refused: " + std::string(resourcePath));
        return out;
    }
    const std::string file = std::string(resourcePath) + ".txt";
    std::error_code ec;
    if (!dataDir_.empty()) {
        // Whatever stands under the name is a candidate, so that a folder, a FIFO or a device there is
        // refused by the reader with a warning naming it instead of being passed over in silence.
        fs::path user = fs::path(dataDir_) / Product().dataFolder / "Resources" / file;
        if (fs::exists(fs::symlink_status(user, ec))) out.push_back(user.string());
    }
    if (!shippedDir_.empty()) {
        fs::path shipped = fs::path(shippedDir_) / file;
        if (fs::is_regular_file(shipped, ec)) out.push_back(shipped.string());
    }
    return out;
}

std::optional<std::string> Resources::Locate(std::string_view resourcePath) const {
    std::error_code ec;
    for (const std::string& file : Candidates(resourcePath))
        if (fs::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath, std::string* from) const {
    // The user's copy wins; when it cannot be read or is no text, the shipped one still serves.
    for (const std::string& file : Candidates(resourcePath)) {
        std::string error;
        auto text = ReadFile(file, error);
        if (!text) {
            Log::Warning(std::string("Could not read the resource file ")
                             .append(file)
                             .append(" (")
                             .append(error)
                             .append(")"));
            continue;
        }
        if (!AsText(*text)) {
            Log::Warning("The resource file " + file + " is not a UTF-8 text");
            continue;
        }
        if (from) *from = file;
        return text;
    }
    return std::nullopt;
}

std::string Resources::UserFile(std::string_view resourceFile) const {
    return dataDir_ + "/" + Product().dataFolder + "/Resources/" + std::string(resourceFile);
}

Resources::UserText Resources::ReadUserText(std::string_view resourcePath) const {
    UserText out;
    if (!SafeResourcePath(resourcePath) || dataDir_.empty()) return out;
    const fs::path user =
        fs::path(dataDir_) / Product().dataFolder / "Resources" / (std::string(resourcePath) + ".txt");
    out.file = user.string();
    std::error_code ec;
    // A dangling link or a folder of that name is still the user's: it is reported, never replaced
    // by the shipped text without a word.
    if (!fs::exists(fs::symlink_status(user, ec))) return out;
    std::string error;
    std::optional<std::string> text = ReadFile(out.file, error);
    if (!text) {
        out.kind = UserText::Kind::Damaged;
        out.reason = error;
        return out;
    }
    if (!AsText(*text)) {
        out.kind = UserText::Kind::Damaged;
        out.reason = "it is not UTF-8 text";
        return out;
    }
    out.kind = UserText::Kind::Text;
    out.text = std::move(*text);
    return out;
}

bool Resources::IsShipped(std::string_view resourcePath) const {
    if (!SafeResourcePath(resourcePath) || shippedDir_.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(shippedDir_) / (std::string(resourcePath) + ".txt"), ec);
}

std::string Resources::ShippedFile(std::string_view relativePath) const {
    return (fs::path(shippedDir_) / std::string(relativePath)).string();
}

void Resources::WriteTextFile(const std::string& path, std::string_view text) {
    std::string error;
    if (!WriteFileAtomic(path, text, error)) throw EngineError(error);
}

std::optional<std::string> Resources::ReadFile(const std::string& path) {
    std::string error;
    return ReadFile(path, error);
}

std::optional<std::string> Resources::ReadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadRegularFile(path, MaxTextFileBytes, text, error)) return std::nullopt;
    return text;
}

bool Resources::MakeDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

Resources& Runtime::MakeResources() {
    auto made = std::make_shared<Resources>();
    resources_ = made.get();
    Keep(made);
    return *resources_;
}

} // namespace engine
