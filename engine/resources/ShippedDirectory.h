// Where the resources shipped with the game are: beside an installed game, found from the executable's
// own location (<prefix>/bin/<game> reads <prefix>/share/<name>), so any prefix works and the working
// directory does not matter; a game run from its build tree uses the folder the build names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The installed folder for `executable` (<its folder>/../share/<shareName>) when it holds the shipped
// levels, else `builtIn`.
std::string ShippedDirectoryFor(const std::filesystem::path& executable, std::string_view shareName,
                                const std::string& builtIn);
// The same for the running program (/proc/self/exe); `builtIn` where the program cannot name itself.
std::string FindShippedDirectory(std::string_view shareName, const std::string& builtIn);

} // namespace engine
