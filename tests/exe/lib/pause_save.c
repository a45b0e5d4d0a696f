/* Preloaded into the game by the kill-while-saving test: holds the game still at one chosen
 * moment of replacing one file, so that a kill lands exactly there rather than by luck.
 *
 *   TRE_PAUSE_FILE  the file whose saving is held (a full path without symbolic links)
 *   TRE_PAUSE_AT    write:  half of the first write into its temporary file is done
 *                   fsync:  everything is written, the temporary file not yet flushed
 *                   rename: the temporary file is flushed, not yet renamed over the file
 *                   folder: the rename is done, the folder not yet flushed
 *   TRE_PAUSE_ARM   only while this file exists is anything held
 *   TRE_PAUSE_MARK  created when the game is held there; it then sleeps until killed
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static int renamed; /* the held file has just been renamed into place */

static const char *setting(const char *name) {
    const char *v = getenv(name);
    return v && *v ? v : NULL;
}

static int armed(const char *phase) {
    const char *at = setting("TRE_PAUSE_AT"), *arm = setting("TRE_PAUSE_ARM");
    return at && arm && setting("TRE_PAUSE_FILE") && strcmp(at, phase) == 0 && access(arm, F_OK) == 0;
}

static int fd_path(int fd, char *out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    if (n < 0) return 0;
    out[n] = '\0';
    return 1;
}

/* The held file's temporary file: its own name followed by ".tmp-". */
static int is_temporary(int fd) {
    char path[PATH_MAX];
    const char *file = setting("TRE_PAUSE_FILE");
    if (!file || !fd_path(fd, path, sizeof path)) return 0;
    size_t n = strlen(file);
    return strncmp(path, file, n) == 0 && strncmp(path + n, ".tmp-", 5) == 0;
}

static int is_folder(int fd) {
    char path[PATH_MAX];
    const char *file = setting("TRE_PAUSE_FILE"), *slash = file ? strrchr(file, '/') : NULL;
    if (!slash || !fd_path(fd, path, sizeof path)) return 0;
    return strlen(path) == (size_t)(slash - file) && strncmp(path, file, (size_t)(slash - file)) == 0;
}

/* The file a path names, with the folder's symbolic links resolved. */
static int names_file(const char *target) {
    const char *file = setting("TRE_PAUSE_FILE"), *slash = strrchr(target, '/');
    if (!file) return 0;
    if (strcmp(target, file) == 0) return 1;
    if (!slash) return 0;
    char folder[PATH_MAX], resolved[PATH_MAX];
    size_t n = (size_t)(slash - target);
    if (n == 0 || n >= sizeof folder) return 0;
    memcpy(folder, target, n);
    folder[n] = '\0';
    if (!realpath(folder, resolved)) return 0;
    size_t r = strlen(resolved);
    return strncmp(file, resolved, r) == 0 && strcmp(file + r, slash) == 0;
}

static void hold(void) {
    int fd = open(setting("TRE_PAUSE_MARK"), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    for (int i = 0; i < 600; ++i) {
        struct timespec t = {0, 100000000};
        nanosleep(&t, NULL);
    }
}

ssize_t write(int fd, const void *data, size_t size) {
    static ssize_t (*real)(int, const void *, size_t);
    if (!real) real = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    if (size > 1 && armed("write") && is_temporary(fd)) {
        ssize_t n = real(fd, data, size / 2);
        hold();
        return n;
    }
    return real(fd, data, size);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (armed("fsync") && is_temporary(fd)) hold();
    if (renamed && armed("folder") && is_folder(fd)) hold();
    return real(fd);
}

int rename(const char *from, const char *to) {
    static int (*real)(const char *, const char *);
    if (!real) real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    const int held = (armed("rename") || armed("folder")) && names_file(to);
    if (held && armed("rename")) hold();
    const int result = real(from, to);
    if (held && result == 0) renamed = 1;
    return result;
}
