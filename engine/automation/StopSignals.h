// SIGTERM, SIGINT and SIGHUP end a run the way closing the window does: the frame loop stops, the
// final save runs, and the process exits with 128 plus the signal's number. The handler only records
// the signal and writes one byte to a pipe; a small thread blocked on that pipe turns it into an
// SDL_QUIT event, which wakes a loop waiting for events. A repeated signal counts as one (timeout(1)
// sends its signal twice); the third ends the process at once, for a run that would not stop.
#pragma once

namespace engine::stop_signals {

// Installs the handlers (before SDL starts, so that SDL keeps its own away). Idempotent.
void Install();
// Starts the thread that turns a signal into SDL_QUIT; a signal received before it starts is turned
// so as soon as it does. Called once the window is open: with a second thread, glibc locks every
// stdio call, and the X library's reading of the compose table at SDL's video start (half a
// megabyte, a character at a time) took about 5 ms longer. Idempotent.
void StartWaker();
// Restores the default handlers and stops the thread; called before SDL goes down.
void Uninstall();
// The signal received since Install, or 0.
int Received();
// "SIGTERM", "SIGINT", "SIGHUP" (or "signal N").
const char* Name(int signal);

// Keeps the handlers for a scope.
class Scope {
public:
    Scope() { Install(); }
    ~Scope() { Uninstall(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

} // namespace engine::stop_signals
