// The one way the game writes a file and the one way it reads a file it does not own.
//
// WriteFileAtomic: the bytes go to a fresh temporary file beside the target ("<name>.tmp-XXXXXX",
// unique per call, so two copies of the game never share one), which is synced, renamed over the
// target, and the folder is synced so the rename itself survives a power cut. Any failing call leaves
// the old file exactly as it was, removes the temporary file and returns false with `error` set
// (naming the file and the system's reason). Only a regular file (or a missing one) is replaced. A
// symbolic link is never written through: a link in place of the file, or a folder below the write
// root (SetWriteRoot, the data folder) that is a link, is refused, so a write never leaves the folder.
// When the rename has happened but the folder cannot be synced, the file is in place: that is a
// warning in the log ("FILE saved, but the folder could not be synced: REASON"), and true.
//
// ReadRegularFile: reads a regular file only (a directory, a FIFO, a device or a socket is refused,
// also through a symbolic link), opened without blocking so that a FIFO cannot hang the game, and
// never more than `maxBytes` (a larger file is refused with an error saying so).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

bool WriteFileAtomic(const std::filesystem::path& requested, std::string_view bytes, std::string& error);

// Called after every lasting write: where the disk is not the end of the road (the browser's
// IndexedDB) the platform sets it at start-up to move the data on. None by default.
void SetAfterLastingWrite(void (*afterWrite)());

bool ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                     std::string& error);

// Removes what interrupted writes of `target` left beside it (its "<name>.tmp-XXXXXX" files: a process
// killed between creating one and renaming it). Only for a folder the caller holds (FolderLock), where
// no other writer can be half-way through. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& target);
// The same for every file of `folder`: any "<name>.tmp-XXXXXX" there is an interrupted write.
int RemoveStaleTemporariesIn(const std::filesystem::path& folder);

// The folder below which no write may pass through a symbolic link ("" none). The folder itself may
// be one (a player's data folder kept on another disk).
void SetWriteRoot(const std::filesystem::path& root);

// Keeps a damaged file for the player: renames it to "<name>.damaged-YYYYMMDD-HHMMSS" (local time;
// "-2", "-3", ... when that name is taken), then removes all but the `keep` newest such copies of the
// file. Returns the name it was kept as ("" when it could not be moved, with the reason in `error`);
// `removed` lists the older copies removed.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file, std::string& error,
                                      std::vector<std::filesystem::path>& removed, int keep = 10);
// Its two halves: the first free name for a damaged copy of `file` now, and the removal of all but
// the `keep` newest copies (returned: those removed).
std::filesystem::path DamagedCopyName(const std::filesystem::path& file);
std::vector<std::filesystem::path> PruneDamagedCopies(const std::filesystem::path& file, int keep = 10);
// The damaged copies of `file` there are, the newest first.
std::vector<std::filesystem::path> ListDamagedCopies(const std::filesystem::path& file);
// "; older damaged copies removed: A, B" for the log ("" when none was).
std::string DescribeRemoved(const std::vector<std::filesystem::path>& removed);
inline constexpr std::string_view DamagedInfix = ".damaged-";

// Size limits of the readers of outside files: far above any real file, far below what would hurt.
inline constexpr std::size_t MaxTextFileBytes = 4u << 20;  // scripts, levels, configuration, settings
inline constexpr std::size_t MaxStoreFileBytes = 1u << 20; // the preference store

} // namespace engine
