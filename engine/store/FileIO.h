// The one way the game writes a file and the one way it reads a file it does not own.
//
// WriteFileAtomic: the bytes go to a fresh temporary file beside the target ("<name>.tmp-XXXXXX",
// unique per call, so two copies of the game never share one), which is synced, renamed over the
// target, and the folder is synced so the rename itself survives a power cut. Any failing call leaves
// the old file exactly as it was, removes the temporary file and returns false with `error` set
// (naming the file and the system's reason). Only a regular file (or a missing one) is replaced; a
// symbolic link is followed, so the file it names is replaced and the link stays.
//
// ReadRegularFile: reads a regular file only (a directory, a FIFO, a device or a socket is refused,
// also through a symbolic link), opened without blocking so that a FIFO cannot hang the game, and
// never more than `maxBytes` (a larger file is refused with an error saying so).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

bool WriteFileAtomic(const std::filesystem::path& requested, std::string_view bytes, std::string& error);

bool ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                     std::string& error);

// Removes what interrupted writes of `target` left beside it (its "<name>.tmp-XXXXXX" files: a process
// killed between creating one and renaming it). Only for a folder the caller holds (FolderLock), where
// no other writer can be half-way through. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// Size limits of the readers of outside files: far above any real file, far below what would hurt.
inline constexpr std::size_t MaxTextFileBytes = 4u << 20;  // scripts, levels, configuration, settings
inline constexpr std::size_t MaxStoreFileBytes = 1u << 20; // the preference store

} // namespace engine
