/* Starts a program and watches its first window on the X display: when it first shows anything
 * (start to the first pixel) and when its picture stops changing (start to the screen fully drawn).
 * The program is pinned to one core and left running when the watch ends; its pid is printed.
 *
 *   watch CORE SECONDS program [args...]
 *
 * Prints one line: "pid PID first_ms FIRST settled_ms SETTLED changes N", where FIRST is the time of
 * the first grab that is not all one colour and SETTLED the time of the first grab of the picture
 * that then stayed unchanged to the end of the watch ("-" when none). Times count from just before
 * the program is started. Black-box: nothing but the window's pixels is looked at. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

/* The first mapped top-level window bigger than an icon that was not there before the start. */
static Window find_window(Display* d, Window* before, unsigned nbefore) {
    Window root_return, parent, *children = NULL;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        int old = 0;
        for (unsigned j = 0; j < nbefore; ++j)
            old |= before[j] == children[i];
        if (old) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a)) continue;
        if (a.map_state == IsViewable && a.width > 64 && a.height > 64) found = children[i];
    }
    if (children) XFree(children);
    return found;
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
    Window root_return, parent, *before = NULL;
    unsigned nbefore = 0;
    XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &before, &nbefore);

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
    int changes = 0;
    while (now_ms() - t0 < seconds * 1000.0) {
        if (!w) {
            w = find_window(d, before, nbefore);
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
        XImage* img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
        if (!img) {
            usleep(1000);
            continue;
        }
        /* FNV-1a over the pixels, and whether any pixel differs from the first. */
        uint64_t h = 1469598103934665603ull;
        int varied = 0;
        const unsigned long p0 = XGetPixel(img, 0, 0);
        for (int y = 0; y < img->height; ++y) {
            const uint32_t* row = (const uint32_t*)(img->data + (size_t)y * (size_t)img->bytes_per_line);
            for (int x = 0; x < img->width; ++x) {
                const uint32_t v = row[x] & 0xffffffu;
                h = (h ^ v) * 1099511628211ull;
                varied |= v != (p0 & 0xffffffu);
            }
        }
        XDestroyImage(img);
        if (varied && first < 0) first = at;
        if (h != last) {
            ++changes;
            last = h;
            settled = varied ? at : -1;
        }
        usleep(2000);
    }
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
    printf(" changes %d\n", changes);
    XCloseDisplay(d);
    return 0;
}
