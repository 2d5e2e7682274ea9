// Packaged read-only text resources and plain file output.
// "Levels/3" finds "Levels/3.txt": first in the user's resource folder (the data directory followed by
// "/<product data folder>/Resources/"), then among the resources shipped with the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The application data directory ($XDG_DATA_HOME/<product slug>, by default
    // ~/.local/share/<product slug>, the home folder from HOME or else the password database, or the
    // --data-dir option); created with <product data folder>/Resources/Levels/. DefaultDataDirectory
    // throws EngineError when there is no home folder to be found.
    void SetDataDirectory(const std::string& dir);
    const std::string& DataDirectory() const { return dataDir_; }
    static std::string DefaultDataDirectory();
    // Where the shipped resources live (the build points it at the source tree's resources/).
    void SetShippedDirectory(const std::string& dir) { shippedDir_ = dir; }
    const std::string& ShippedDirectory() const { return shippedDir_; }

    // The text of a text resource, or nothing when there is none. A copy that cannot be read or is not
    // UTF-8 text (NUL bytes, broken sequences) is logged and skipped; a leading byte-order mark is
    // dropped. A path that is absolute or holds "." or ".." steps is refused (logged).
    // `from`, when given, is set to the file the text came from.
    std::optional<std::string> LoadText(std::string_view resourcePath, std::string* from = nullptr) const;
    // The user's copy of a resource path, as the editor keeps it, read without falling back on the
    // shipped one: a user copy that exists but cannot be read as text (not a regular file, too big,
    // not UTF-8) is reported as damaged with the reason, and is left as it is.
    struct UserText {
        enum class Kind { None, Text, Damaged };
        Kind kind = Kind::None;
        std::string text;
        std::string file;
        std::string reason;
    };
    UserText ReadUserText(std::string_view resourcePath) const;
    // Whether the shipped resources hold a text at that path.
    bool IsShipped(std::string_view resourcePath) const;
    // The file a resource path resolves to, if any.
    std::optional<std::string> Locate(std::string_view resourcePath) const;
    // Where the user's copy of a resource file is written: the data directory, then
    // "/<product data folder>/Resources/" and the file's path (as "Levels/3.txt").
    std::string UserFile(std::string_view resourceFile) const;
    // A binary asset shipped with the game (fonts), by relative path.
    std::string ShippedFile(std::string_view relativePath) const;

    // Creates or replaces a file atomically (WriteFileAtomic): on failure the old file stays as it
    // was. The directory is not created. Throws EngineError naming the file and the reason.
    static void WriteTextFile(const std::string& path, std::string_view text);
    // A regular file of at most MaxTextFileBytes (ReadRegularFile); nothing when it cannot be read,
    // with the reason in `error` for the second form.
    static std::optional<std::string> ReadFile(const std::string& path);
    static std::optional<std::string> ReadFile(const std::string& path, std::string& error);
    static bool MakeDirectories(const std::string& path);

private:
    // Existing files for a resource path, in lookup order.
    std::vector<std::string> Candidates(std::string_view resourcePath) const;

    std::string dataDir_;
    std::string shippedDir_;
};

} // namespace engine
