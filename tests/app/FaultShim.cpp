// Faults a test cannot make with files alone, put into the real game with LD_PRELOAD:
//   TAVRUNE_FAIL_FOLDER_SYNC=1   fsync of a directory fails with EIO (a disk that fails to sync);
//   TAVRUNE_PASSWD_HOME=DIR      the password database names DIR as the user's home folder.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

int fsync(int fd) {
    using Fsync = int (*)(int);
    static Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info {};
    if (std::getenv("TAVRUNE_FAIL_FOLDER_SYNC") && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** found) {
    using GetPwuidR = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
    static GetPwuidR real = reinterpret_cast<GetPwuidR>(dlsym(RTLD_NEXT, "getpwuid_r"));
    const int result = real(uid, entry, buffer, size, found);
    const char* home = std::getenv("TAVRUNE_PASSWD_HOME");
    if (result == 0 && *found && home) {
        if (std::strlen(home) + 1 > size) return ERANGE;
        std::strcpy(buffer, home);
        entry->pw_dir = buffer;
    }
    return result;
}

} // extern "C"
