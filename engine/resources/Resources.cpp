// Resource lookup (user folder first, shipped resources second) and plain file output.
#include "engine/resources/Resources.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

std::string Resources::DefaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tavrune-blocks";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tavrune-blocks";
    return "./tavrune-data";
}

void Resources::SetDataDirectory(const std::string& dir) {
    dataDir_ = dir;
    if (!MakeDirectories(dir + "/Tavrune/Resources/Levels"))
        Log::Error("Could not create the data directory " + dir + "/Tavrune/Resources/Levels");
}

std::optional<std::string> Resources::Locate(std::string_view resourcePath) const {
    const std::string file = std::string(resourcePath) + ".txt";
    std::error_code ec;
    if (!dataDir_.empty()) {
        fs::path user = fs::path(dataDir_) / "Tavrune" / "Resources" / file;
        if (fs::is_regular_file(user, ec)) return user.string();
    }
    if (!shippedDir_.empty()) {
        fs::path shipped = fs::path(shippedDir_) / file;
        if (fs::is_regular_file(shipped, ec)) return shipped.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) const {
    auto file = Locate(resourcePath);
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text) Log::Warning("Could not read the resource file " + *file);
    return text;
}

std::string Resources::ShippedFile(std::string_view relativePath) const {
    return (fs::path(shippedDir_) / std::string(relativePath)).string();
}

void Resources::WriteTextFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EngineError("could not create the file " + path + ": " + std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw EngineError("could not write the file " + path);
}

std::optional<std::string> Resources::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

bool Resources::MakeDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

} // namespace engine
