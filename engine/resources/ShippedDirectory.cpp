#include "engine/resources/ShippedDirectory.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string ShippedDirectoryFor(const fs::path& executable, std::string_view shareName,
                                const std::string& builtIn) {
    if (executable.empty()) return builtIn;
    std::error_code ec;
    const fs::path installed = executable.parent_path() / ".." / "share" / fs::path(shareName);
    // The levels' table is the one file every installation has; a stray empty folder does not count.
    if (!fs::is_regular_file(installed / "Levels" / "CONFIG.txt", ec)) return builtIn;
    const fs::path clean = fs::weakly_canonical(installed, ec);
    return ec ? installed.lexically_normal().string() : clean.string();
}

std::string FindShippedDirectory(std::string_view shareName, const std::string& builtIn) {
    std::error_code ec;
    // The link names the real file even when the game was started through a symbolic link or by PATH.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ShippedDirectoryFor(ec ? fs::path() : self, shareName, builtIn);
}

} // namespace engine
