// The running game's hold on its data folder: an exclusive flock on the folder's own descriptor (and on
// "<product slug>.lock" inside it, for tools that lock that file), kept for the whole run and released
// by the system when the process ends, however it ends. A second copy of the game on the same folder
// would otherwise interleave its flushes with the first one's. Removing or replacing the lock file
// changes nothing: the folder is what is held.
#pragma once

#include "engine/core/Error.h"

#include <string>
#include <string_view>

namespace engine {

// Thrown when another process holds the folder; the message is the one line the player reads.
class FolderInUseError : public EngineError {
public:
    using EngineError::EngineError;
};

class FolderLock {
public:
    // "<product slug>.lock"
    static std::string FileName();

    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the folder (creating it when missing). Already holding it is fine; holding another one
    // lets that one go first. Throws FolderInUseError when another process holds it and EngineError
    // when the folder cannot be opened (a file in its place, no permission).
    void Acquire(const std::string& folder);
    void Release();
    bool Held() const { return dirFd_ >= 0; }
    const std::string& Folder() const { return folder_; }

private:
    int dirFd_ = -1;
    int fd_ = -1; // the lock file's; -1 when it could not be opened as a regular file
    std::string folder_;
};

} // namespace engine
