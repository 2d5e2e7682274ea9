/* Starts a program and watches its first window on the X display: when it first shows anything
 * (start to the first pixel) and when its picture stops changing (start to the screen fully drawn).
 * The program is pinned to one core and left running when the watch ends; its pid is printed.
 *
 *   watch CORE SECONDS program [args...]
 *
 * Prints one line: "pid PID first_ms FIRST settled_ms SETTLED changes N grabs G", where FIRST is the time of
 * the first grab that is not all one colour and SETTLED the time of the first grab of the picture
 * that then stayed unchanged to the end of the watch ("-" when none), N the pictures seen and G the
 * grabs made. Times count from just before the program is started. Black-box: nothing but the window's pixels is looked at.
 *
 * The program's window is one the X server reports created after the start (CreateNotify on the
 * root). Comparing window ids with a list taken before the start is not enough: the server hands a
 * new client the id base of one that just left, so a window of the previous program that is still
 * listed can carry the very id the new one gets. Grabs go through shared memory where the server
 * offers it (a whole 720 x 1280 window in about a millisecond instead of a dozen). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* Top-level windows created since the start and not destroyed since. */
#define MaxCreated 256
static Window created[MaxCreated];
static unsigned ncreated = 0;

static void forget(Window w) {
    for (unsigned i = 0; i < ncreated; ++i)
        if (created[i] == w) {
            created[i] = created[--ncreated];
            return;
        }
}

/* Takes in the server's news of windows made and gone; clears *watched when it went. */
static void take_events(Display* d, Window root, Window* watched) {
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            forget(e.xcreatewindow.window); /* an id reused after a DestroyNotify we missed */
            if (ncreated < MaxCreated) created[ncreated++] = e.xcreatewindow.window;
        } else if (e.type == DestroyNotify) {
            forget(e.xdestroywindow.window);
            if (*watched == e.xdestroywindow.window) *watched = 0;
        }
    }
}

/* The first of the new windows that is mapped and bigger than an icon. */
static Window find_window(Display* d) {
    for (unsigned i = 0; i < ncreated; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, created[i], &a)) continue;
        if (a.map_state == IsViewable && a.width > 64 && a.height > 64) return created[i];
    }
    return 0;
}

/* A grab of the window, through shared memory when the server has it. */
typedef struct {
    XImage* img;
    XShmSegmentInfo shm;
    int shared;
} Grabber;

static void grabber_free(Display* d, Grabber* g) {
    if (!g->img) return;
    if (g->shared) {
        XShmDetach(d, &g->shm);
        XSync(d, False);
        XDestroyImage(g->img);
        shmdt(g->shm.shmaddr);
    } else {
        XDestroyImage(g->img);
    }
    g->img = NULL;
}

static XImage* grab(Display* d, Window w, const XWindowAttributes* a, Grabber* g) {
    if (g->shared && g->img && (g->img->width != a->width || g->img->height != a->height)) grabber_free(d, g);
    if (g->shared && !g->img) {
        g->img = XShmCreateImage(d, a->visual, (unsigned)a->depth, ZPixmap, NULL, &g->shm, (unsigned)a->width,
                                 (unsigned)a->height);
        if (g->img) {
            g->shm.shmid = shmget(IPC_PRIVATE, (size_t)g->img->bytes_per_line * (size_t)g->img->height,
                                  IPC_CREAT | 0600);
            g->shm.shmaddr = g->img->data = g->shm.shmid >= 0 ? shmat(g->shm.shmid, NULL, 0) : (char*)-1;
            g->shm.readOnly = False;
            if (g->shm.shmid < 0 || g->shm.shmaddr == (char*)-1 || !XShmAttach(d, &g->shm)) {
                if (g->shm.shmid >= 0) shmctl(g->shm.shmid, IPC_RMID, NULL);
                g->img->data = NULL;
                XDestroyImage(g->img);
                g->img = NULL;
                g->shared = 0;
            } else {
                XSync(d, False);
                shmctl(g->shm.shmid, IPC_RMID, NULL); /* gone once both sides detach */
            }
        } else {
            g->shared = 0;
        }
    }
    if (g->shared) return XShmGetImage(d, w, g->img, 0, 0, AllPlanes) ? g->img : NULL;
    grabber_free(d, g);
    g->img = XGetImage(d, w, 0, 0, (unsigned)a->width, (unsigned)a->height, AllPlanes, ZPixmap);
    return g->img;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: watch CORE SECONDS program [args...]\n");
        return 2;
    }
    const int core = atoi(argv[1]);
    const double seconds = atof(argv[2]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "watch: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    Grabber grabber = {NULL, {0}, XShmQueryExtension(d)};

    const double t0 = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        sched_setaffinity(0, sizeof set, &set);
        setpgid(0, 0);
        /* The program's own output is not the watch's. */
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    Window w = 0;
    double first = -1, settled = -1;
    uint64_t last = 0;
    int changes = 0, grabs = 0;
    while (now_ms() - t0 < seconds * 1000.0) {
        take_events(d, root, &w);
        if (!w) {
            w = find_window(d);
            if (!w) {
                usleep(1000);
                continue;
            }
        }
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) {
            w = 0;
            continue;
        }
        const double at = now_ms() - t0;
        XImage* img = grab(d, w, &a, &grabber);
        if (!img) {
            usleep(1000);
            continue;
        }
        ++grabs;
        /* FNV-1a over the pixels, and whether any pixel differs from the first. */
        uint64_t h = 1469598103934665603ull;
        int varied = 0;
        const uint32_t p0 = ((const uint32_t*)img->data)[0] & 0xffffffu;
        for (int y = 0; y < img->height; ++y) {
            const uint32_t* row = (const uint32_t*)(img->data + (size_t)y * (size_t)img->bytes_per_line);
            for (int x = 0; x < img->width; ++x) {
                const uint32_t v = row[x] & 0xffffffu;
                h = (h ^ v) * 1099511628211ull;
                varied |= v != p0;
            }
        }
        if (!grabber.shared) grabber_free(d, &grabber);
        if (varied && first < 0) first = at;
        if (h != last) {
            ++changes;
            last = h;
            settled = varied ? at : -1;
        }
        usleep(2000);
    }
    grabber_free(d, &grabber);
    printf("pid %d first_ms ", (int)pid);
    if (first >= 0)
        printf("%.0f", first);
    else
        printf("-");
    printf(" settled_ms ");
    if (settled >= 0)
        printf("%.0f", settled);
    else
        printf("-");
    printf(" changes %d grabs %d\n", changes, grabs);
    XCloseDisplay(d);
    return 0;
}
