// Resource lookup (user folder first, shipped resources second) and plain file output.
#include "engine/resources/Resources.h"

#include "engine/automation/Utf8.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Product.h"
#include "engine/store/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

std::string Resources::DefaultDataDirectory() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/" + Product().slug;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + Product().slug;
    // No home at all: a folder here, named after the data folder.
    std::string local = Product().dataFolder;
    std::transform(local.begin(), local.end(), local.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "./" + local + "-data";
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

// A text resource is UTF-8 without NUL bytes; a leading byte-order mark is dropped.
bool AsText(std::string& content) {
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    for (size_t i = 0; i < content.size();) {
        if (content[i] == '\0') return false;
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
        fs::path user = fs::path(dataDir_) / Product().dataFolder / "Resources" / file;
        if (fs::is_regular_file(user, ec)) out.push_back(user.string());
    }
    if (!shippedDir_.empty()) {
        fs::path shipped = fs::path(shippedDir_) / file;
        if (fs::is_regular_file(shipped, ec)) out.push_back(shipped.string());
    }
    return out;
}

std::optional<std::string> Resources::Locate(std::string_view resourcePath) const {
    auto candidates = Candidates(resourcePath);
    if (candidates.empty()) return std::nullopt;
    return candidates.front();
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

} // namespace engine
