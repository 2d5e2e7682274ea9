// Atomic file writes and bounded reads of regular files, on POSIX calls whose every result is checked.
#include "engine/store/FileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {
using AfterWriteFn = void (*)();
AfterWriteFn& AfterWrite() {
    static AfterWriteFn afterWrite = nullptr;
    return afterWrite;
}
} // namespace

void SetAfterLastingWrite(void (*afterWrite)()) {
    AfterWrite() = afterWrite;
}

namespace {

std::string Reason(int code) {
    return std::strerror(code);
}

bool WriteAll(int fd, std::string_view bytes, int& code) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            code = errno;
            return false;
        }
        if (n == 0) {
            code = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

bool WriteFileAtomic(const std::filesystem::path& requested, std::string_view bytes, std::string& error) {
    error.clear();
    if (requested.empty() || !requested.has_filename()) {
        error = "cannot write \"" + requested.string() + "\": no file name";
        return false;
    }
    // A link is followed, so that the file it names is replaced and the link itself stays.
    std::filesystem::path path = requested;
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) path = resolved;
    }
    const std::string target = path.string();
    // Only a regular file is ever replaced: a rename over a device, a FIFO or a folder would swap the
    // node itself away (or fail half-way for a folder).
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error = "cannot replace " + target + ": it is " + KindOf(existing.st_mode) + ", not a regular file";
        return false;
    }
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    std::string pattern = target + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file beside " + target + ": " + Reason(errno);
        return false;
    }
    const std::string temp(name.data());
    const auto fail = [&](const std::string& what, int code) {
        ::unlink(temp.c_str());
        error = what + " " + target + ": " + Reason(code);
        return false;
    };

    int code = 0;
    // mkstemp makes the file 0600; a saved file is as readable as any the game writes.
    if (::fchmod(fd, 0644) != 0) {
        code = errno;
        ::close(fd);
        return fail("cannot set the permissions of the file for", code);
    }
    if (!WriteAll(fd, bytes, code)) {
        ::close(fd);
        return fail("cannot write", code);
    }
    if (::fsync(fd) != 0) {
        code = errno;
        ::close(fd);
        return fail("cannot sync", code);
    }
    if (::close(fd) != 0) return fail("cannot close", errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", errno);

    // The new name is durable only once the folder is synced. The file itself is in place by now, so
    // a failure here is still reported: the caller cannot count on it surviving a power cut.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = "cannot open the folder of " + target + " to sync it: " + Reason(errno);
        return false;
    }
    // A file system that cannot sync a folder at all says EINVAL: there is nothing more to do there.
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
    code = errno;
    if (::close(dir) != 0 && synced) {
        error = "cannot close the folder of " + target + ": " + Reason(errno);
        return false;
    }
    if (!synced) {
        error = "cannot sync the folder of " + target + ": " + Reason(code);
        return false;
    }
    // Where the disk is not the end of the road (the browser's IndexedDB), the data moves on.
    if (AfterWrite()) AfterWrite()();
    return true;
}

bool ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                     std::string& error) {
    out.clear();
    error.clear();
    const std::string name = path.string();
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for ever.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot open " + name + ": " + Reason(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "cannot examine " + name + ": " + Reason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = name + " is " + KindOf(info.st_mode) + ", not a regular file";
        ::close(fd);
        return false;
    }
    const auto tooLarge = [&] {
        error = name + " is larger than the limit of " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        out.clear();
        return false;
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();

    out.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + name + ": " + Reason(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read: the limit holds for what is read, not only for its size.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

int RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the writer's pattern: the prefix and six characters from mkostemp.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            it->is_regular_file(ec))
            stale.push_back(it->path());
    }
    int removed = 0;
    for (const auto& file : stale)
        if (std::filesystem::remove(file, ec)) ++removed;
    return removed;
}

} // namespace engine
