// flock on a lock file in the data folder.
#include "engine/store/FolderLock.h"

#include "engine/core/Product.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

std::string FolderLock::FileName() {
    return Product().slug + ".lock";
}

void FolderLock::Acquire(const std::string& folder) {
    if (Held() && folder == folder_) return;
    Release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / FileName()).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        throw EngineError("cannot make the lock file " + path +
                          " of the data folder: " + std::strerror(errno));
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK)
            throw FolderInUseError("The data folder " + folder +
                                   " is in use by another running copy of the game; close that one, or start "
                                   "this one with --data-dir DIR naming another folder");
        throw EngineError("cannot lock the data folder " + folder + ": " + std::strerror(code));
    }
    fd_ = fd;
    folder_ = folder;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    // The lock file stays: removing it would let a third copy lock a new file while the second still
    // holds the old one.
    ::close(fd_);
    fd_ = -1;
    folder_.clear();
}

} // namespace engine
