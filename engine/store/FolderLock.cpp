// flock on the data folder's own descriptor, and on the lock file inside it.
#include "engine/store/FolderLock.h"

#include "engine/core/Product.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

namespace {

// LOCK_EX | LOCK_NB on `fd`: 0, or the errno of the refusal.
int TryLock(int fd) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

FolderInUseError InUse(const std::string& folder) {
    return FolderInUseError("The data folder " + folder +
                            " is in use by another running copy of the game; close that one, or start "
                            "this one with --data-dir DIR naming another folder");
}

} // namespace

std::string FolderLock::FileName() {
    return Product().slug + ".lock";
}

void FolderLock::Acquire(const std::string& folder) {
    if (Held() && folder == folder_) return;
    Release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is what is held: a lock file can be removed, replaced or made a link while a
    // copy runs, the folder it is in cannot be swapped under the running copy's descriptor. A read-only
    // folder can be held too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        throw EngineError("cannot open the data folder " + folder + " to hold it: " + std::strerror(errno));
    if (const int code = TryLock(dir); code != 0) {
        ::close(dir);
        if (code == EWOULDBLOCK) throw InUse(folder);
        throw EngineError("cannot lock the data folder " + folder + ": " + std::strerror(code));
    }
    // The lock file is held as well, for tools (and older copies of the game) that lock it. It is
    // opened without following a link or blocking; when it is anything but a regular file, or cannot
    // be made (a read-only folder), the folder's own lock guards alone.
    const std::string path = (std::filesystem::path(folder) / FileName()).string();
    const int file =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (file >= 0) {
        if (const int code = TryLock(file); code == EWOULDBLOCK) {
            ::close(file);
            ::close(dir);
            throw InUse(folder);
        }
    }
    dirFd_ = dir;
    fd_ = file;
    folder_ = folder;
}

void FolderLock::Release() {
    // The lock file stays: removing it would let a third copy lock a new file while the second still
    // holds the old one.
    if (fd_ >= 0) ::close(fd_);
    if (dirFd_ >= 0) ::close(dirFd_);
    fd_ = -1;
    dirFd_ = -1;
    folder_.clear();
}

} // namespace engine
