/* Starts a program on the X display in $DISPLAY and reports how long after its exec the screen
 * first shows a picture that is not one flat colour: the first frame a person would see. The
 * screen is read every 2 ms. Prints "<pid> <seconds>" (seconds is -1 when nothing showed within
 * the time limit) and leaves the program running.
 *
 *   first_frame_probe SECONDS_LIMIT PROGRAM [ARGS...]
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <fcntl.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

/* Whether the image holds more than one colour. */
static int varied(XImage *img) {
    const unsigned long first = XGetPixel(img, 0, 0);
    for (int y = 0; y < img->height; y += 2)
        for (int x = 0; x < img->width; x += 2)
            if (XGetPixel(img, x, y) != first) return 1;
    return 0;
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s SECONDS_LIMIT PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const double limit = atof(argv[1]);
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "first_frame_probe: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes ra;
    XGetWindowAttributes(dpy, root, &ra);
    /* The screen must start flat, or the first picture cannot be told from what was there. */
    XImage *before = XGetImage(dpy, root, 0, 0, (unsigned)ra.width, (unsigned)ra.height, AllPlanes, ZPixmap);
    if (!before || varied(before)) {
        fprintf(stderr, "first_frame_probe: the screen is not one flat colour to begin with\n");
        return 2;
    }
    XDestroyImage(before);

    const double start = now();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        /* Not our standard output: whoever reads the result must not wait for the program. */
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double seen = -1;
    while (now() - start < limit) {
        XImage *img = XGetImage(dpy, root, 0, 0, (unsigned)ra.width, (unsigned)ra.height, AllPlanes, ZPixmap);
        if (img) {
            const int v = varied(img);
            XDestroyImage(img);
            if (v) {
                seen = now() - start;
                break;
            }
        }
        usleep(2000);
    }
    printf("%d %.3f\n", (int)pid, seen);
    XCloseDisplay(dpy);
    return 0;
}
