// Atomic file writes and bounded reads of regular files, on POSIX calls whose every result is checked.
#include "engine/store/FileIO.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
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

std::filesystem::path& WriteRoot() {
    static std::filesystem::path root;
    return root;
}

// The first folder below the write root on the way to `path` that is a symbolic link ("" none).
std::string LinkedFolderBelowRoot(const std::filesystem::path& path) {
    const std::filesystem::path& root = WriteRoot();
    if (root.empty()) return {};
    const std::filesystem::path folder = path.lexically_normal().parent_path();
    const std::filesystem::path below = folder.lexically_relative(root);
    if (below.empty() || *below.begin() == "..") return {}; // not below the root
    std::filesystem::path step = root;
    for (const auto& part : below) {
        if (part == ".") continue;
        step /= part;
        struct stat info {};
        if (::lstat(step.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return step.string();
    }
    return {};
}

} // namespace

void SetWriteRoot(const std::filesystem::path& root) {
    WriteRoot() = root.empty() ? root : root.lexically_normal();
    // "a/b/" and "a/b" are one folder.
    if (!WriteRoot().has_filename() && WriteRoot().has_parent_path()) WriteRoot() = WriteRoot().parent_path();
}

bool WriteFileAtomic(const std::filesystem::path& requested, std::string_view bytes, std::string& error) {
    error.clear();
    if (requested.empty() || !requested.has_filename()) {
        error = "cannot write \"" + requested.string() + "\": no file name";
        return false;
    }
    const std::filesystem::path& path = requested;
    const std::string target = path.string();
    // A link is never written through: one planted in the data folder would carry the write to any
    // file the player may change, outside the folder.
    if (const std::string linked = LinkedFolderBelowRoot(path); !linked.empty()) {
        error = "cannot write " + target + ": " + linked +
                " is a symbolic link, and the game writes nothing through one";
        return false;
    }
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
        error = "cannot write " + target + ": it is a symbolic link, and the game writes nothing through one";
        return false;
    }
    // Only a regular file is ever replaced: a rename over a device, a FIFO or a folder would swap the
    // node itself away (or fail half-way for a folder).
    if (::lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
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
    // a failure here is a warning, not a failed save: the new content is what any reader finds.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = dir >= 0;
    code = errno;
    if (synced) {
        // A file system that cannot sync a folder at all says EINVAL: there is nothing more to do there.
        synced = ::fsync(dir) == 0 || errno == EINVAL;
        code = errno;
        ::close(dir);
    }
    if (!synced)
        Log::Warning(target + " saved, but the folder could not be synced: " + Reason(code) +
                     " (the file may not survive a power cut)");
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

int RemoveStaleTemporariesIn(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<name>.tmp-" and six characters from mkostemp, for a name of at least one character.
        const size_t at = name.size() >= 12 ? name.size() - 11 : std::string::npos;
        if (at == std::string::npos || at == 0 || name.compare(at, 5, ".tmp-") != 0) continue;
        if (!std::all_of(name.begin() + static_cast<long>(at) + 5, name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) stale.push_back(it->path());
    }
    int removed = 0;
    for (const auto& file : stale)
        if (std::filesystem::remove(file, ec)) ++removed;
    return removed;
}

namespace {
// A damaged copy's place in time: its stamp and its clash number (1 for none), or nothing when the
// name is not one of `file`'s damaged copies.
std::optional<std::pair<std::string, long>> DamagedOrder(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string rest = name.substr(prefix.size());
    constexpr size_t StampLength = 15; // YYYYMMDD-HHMMSS
    if (rest.size() < StampLength || rest[8] != '-') return std::nullopt;
    for (size_t i = 0; i < StampLength; ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
    long clash = 1;
    if (rest.size() > StampLength) {
        if (rest[StampLength] != '-' || rest.size() == StampLength + 1 || rest.size() > StampLength + 10)
            return std::nullopt;
        clash = 0;
        for (size_t i = StampLength + 1; i < rest.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
            clash = clash * 10 + (rest[i] - '0');
        }
    }
    return std::make_pair(rest.substr(0, StampLength), clash);
}
} // namespace

std::filesystem::path DamagedCopyName(const std::filesystem::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + std::string(DamagedInfix) + stamp;
    // Past the highest clash number of this second, so that a name freed by the pruning is never taken
    // again (the new copy would then sort as the oldest).
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = file.filename().string() + std::string(DamagedInfix);
    long highest = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (auto order = DamagedOrder(it->path().filename().string(), prefix); order && order->first == stamp)
            highest = std::max(highest, order->second);
    std::string name = highest == 0 ? base : base + "-" + std::to_string(highest + 1);
    for (long n = highest + 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

std::vector<std::filesystem::path> ListDamagedCopies(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = file.filename().string() + std::string(DamagedInfix);
    std::vector<std::pair<std::pair<std::string, long>, std::filesystem::path>> copies;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (auto order = DamagedOrder(it->path().filename().string(), prefix))
            copies.emplace_back(*order, it->path());
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> out;
    out.reserve(copies.size());
    for (auto& copy : copies)
        out.push_back(std::move(copy.second));
    return out;
}

std::vector<std::filesystem::path> PruneDamagedCopies(const std::filesystem::path& file, int keep) {
    const std::vector<std::filesystem::path> copies = ListDamagedCopies(file);
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < copies.size(); ++i)
        if (std::filesystem::remove(copies[i], ec)) removed.push_back(copies[i]);
    return removed;
}

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file, std::string& error,
                                      std::vector<std::filesystem::path>& removed, int keep) {
    error.clear();
    removed.clear();
    std::filesystem::path aside = DamagedCopyName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    removed = PruneDamagedCopies(file, keep);
    return aside;
}

std::string DescribeRemoved(const std::vector<std::filesystem::path>& removed) {
    if (removed.empty()) return {};
    std::string text = "; older damaged copies removed (the ten newest are kept): ";
    for (size_t i = 0; i < removed.size(); ++i)
        text += (i ? ", " : "") + removed[i].filename().string();
    return text;
}

} // namespace engine
