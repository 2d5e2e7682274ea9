// Signal handlers that only set a flag and write to a pipe; the SDL event is pushed from a thread.
#include "engine/automation/StopSignals.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>

#if !defined(__EMSCRIPTEN__)
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#endif

namespace engine::stop_signals {

namespace {
volatile std::sig_atomic_t received = 0;
} // namespace

int Received() {
    return received;
}

const char* Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        break;
    }
    static char text[32];
    std::snprintf(text, sizeof text, "signal %d", signal);
    return text;
}

#if defined(__EMSCRIPTEN__)

// The browser sends no signals.
void Install() {}
void StartWaker() {}
void Uninstall() {}

#else

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};
int wakePipe[2] = {-1, -1};
std::thread waker;
std::atomic<bool> stopping{false};
bool installed = false;
bool ours[NSIG] = {}; // the signals whose handler is this file's

std::atomic<int> count{0}; // lock-free, so safe in a handler

void OnSignal(int signal) {
    const int savedErrno = errno;
    if (received == 0) received = signal;
    // One signal may come twice (timeout(1) sends it to the process and to its group): repeats are
    // taken as one, and only a third ends the process at once, for a game that would not stop.
    if (count.fetch_add(1) + 1 >= 3) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

void Wake() {
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(wakePipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || stopping.load()) return;
        // SDL_PushEvent may be called from any thread; it wakes SDL_WaitEvent(Timeout) on the main one.
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

} // namespace

void Install() {
    if (installed) return;
    installed = true;
    received = 0;
    count = 0;
    stopping = false;
    // SDL would otherwise put its own SIGINT and SIGTERM handlers in place of these.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (::pipe2(wakePipe, O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : Handled) {
        // A signal the caller chose to ignore (nohup's SIGHUP) stays ignored.
        struct sigaction current {};
        if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
        ours[s] = true;
    }
}

void StartWaker() {
    if (!installed || wakePipe[0] < 0 || waker.joinable()) return;
    // The thread runs with the signals blocked, so that they reach the main thread's calls.
    sigset_t block, old;
    sigemptyset(&block);
    for (int s : Handled)
        sigaddset(&block, s);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    waker = std::thread(Wake);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void Uninstall() {
    if (!installed) return;
    installed = false;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : Handled)
        if (ours[s]) ::sigaction(s, &action, nullptr);
    for (bool& mine : ours)
        mine = false;
    if (waker.joinable()) {
        stopping = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
        waker.join();
    }
    for (int& fd : wakePipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

#endif

} // namespace engine::stop_signals
