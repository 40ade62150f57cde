/* Preloaded into the game by the kill harness: counts the file system calls of a save and kills the
 * process just before the one asked for, so a kill lands on every boundary of the save in turn.
 *
 * PG_KILL_AT=k     SIGKILL before the k-th counted call (1-based); 0 or unset: never.
 * PG_KILL_COUNT=f  on disarming, the number of calls counted is written to f.
 *
 * Counting starts at the first open of a staged file (a name containing ".pgnew": before it the save
 * has touched nothing on disk) and stops at the first flush of standard output (a driver's answer)
 * once every staged file opened has been moved into place or removed: a save spread over frames is
 * counted whole. Writes to standard input, output and error are not the save's and are not counted. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static int armed = 0;
static int done = 0;
static long counted = 0;
static long killAt = -1;

/* Staged files opened for writing and not yet moved or removed. */
#define MAX_STAGED 16
static char staged[MAX_STAGED][4096];
static int stagedCount = 0;

static int stagedIndex(const char* path) {
    for (int i = 0; i < stagedCount; ++i)
        if (strcmp(staged[i], path) == 0) return i;
    return -1;
}
static void stagedOpened(const char* path, int flags) {
    if (!path || !strstr(path, ".pgnew") || !(flags & (O_WRONLY | O_RDWR | O_CREAT))) return;
    if (stagedIndex(path) >= 0 || stagedCount >= MAX_STAGED || strlen(path) >= sizeof staged[0]) return;
    strcpy(staged[stagedCount++], path);
}
static void stagedGone(const char* path) {
    const int i = path ? stagedIndex(path) : -1;
    if (i < 0) return;
    --stagedCount;
    if (i != stagedCount) memcpy(staged[i], staged[stagedCount], sizeof staged[i]);
}
static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

static void boundary(void) {
    if (!armed) return;
    ++counted;
    if (killAt < 0) {
        const char* k = getenv("PG_KILL_AT");
        killAt = k ? atol(k) : 0;
    }
    if (killAt > 0 && counted == killAt) raise(SIGKILL);
}

static void note(const char* text) {
    const char* f = getenv("PG_KILL_COUNT");
    if (!f) return;
    int (*realOpen)(const char*, int, ...) = (int (*)(const char*, int, ...))next("open");
    ssize_t (*realWrite)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))next("write");
    int (*realClose)(int) = (int (*)(int))next("close");
    const int fd = realOpen(f, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (realWrite(fd, text, strlen(text)) < 0) {
    }
    realClose(fd);
}

static void maybeArm(const char* path, int flags) {
    if (!armed && !done && path && strstr(path, ".pgnew")) {
        armed = 1;
        note("armed\n");
    }
    boundary();
    if (armed) stagedOpened(path, flags);
}

static void disarm(void) {
    armed = 0;
    done = 1;
    char text[32];
    snprintf(text, sizeof text, "%ld\n", counted);
    note(text);
}

#define MODE_ARG(flags)                                      \
    mode_t mode = 0;                                         \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                   \
        va_list ap;                                          \
        va_start(ap, flags);                                 \
        mode = (mode_t)va_arg(ap, int);                      \
        va_end(ap);                                          \
    }

int open(const char* path, int flags, ...) {
    MODE_ARG(flags)
    maybeArm(path, flags);
    return ((int (*)(const char*, int, ...))next("open"))(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    MODE_ARG(flags)
    maybeArm(path, flags);
    return ((int (*)(const char*, int, ...))next("open64"))(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    MODE_ARG(flags)
    maybeArm(path, flags);
    return ((int (*)(int, const char*, int, ...))next("openat"))(dir, path, flags, mode);
}
int fflush(FILE* f) {
    if (f == stdout && armed && stagedCount == 0) disarm();
    return ((int (*)(FILE*))next("fflush"))(f);
}
ssize_t write(int fd, const void* buf, size_t n) {
    if (fd > 2) boundary();
    return ((ssize_t(*)(int, const void*, size_t))next("write"))(fd, buf, n);
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    boundary();
    return ((ssize_t(*)(int, const void*, size_t, off_t))next("pwrite"))(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    boundary();
    return ((ssize_t(*)(int, const void*, size_t, off64_t))next("pwrite64"))(fd, buf, n, at);
}
int fsync(int fd) {
    boundary();
    return ((int (*)(int))next("fsync"))(fd);
}
int fdatasync(int fd) {
    boundary();
    return ((int (*)(int))next("fdatasync"))(fd);
}
int close(int fd) {
    boundary();
    return ((int (*)(int))next("close"))(fd);
}
int ftruncate(int fd, off_t size) {
    boundary();
    return ((int (*)(int, off_t))next("ftruncate"))(fd, size);
}
int ftruncate64(int fd, off64_t size) {
    boundary();
    return ((int (*)(int, off64_t))next("ftruncate64"))(fd, size);
}
int rename(const char* from, const char* to) {
    boundary();
    const int r = ((int (*)(const char*, const char*))next("rename"))(from, to);
    if (r == 0) stagedGone(from);
    return r;
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    boundary();
    return ((int (*)(int, const char*, int, const char*))next("renameat"))(fromDir, from, toDir, to);
}
int link(const char* from, const char* to) {
    boundary();
    return ((int (*)(const char*, const char*))next("link"))(from, to);
}
int unlink(const char* path) {
    boundary();
    const int r = ((int (*)(const char*))next("unlink"))(path);
    if (r == 0) stagedGone(path);
    return r;
}
int remove(const char* path) {
    boundary();
    const int r = ((int (*)(const char*))next("remove"))(path);
    if (r == 0) stagedGone(path);
    return r;
}
int mkdir(const char* path, mode_t mode) {
    boundary();
    return ((int (*)(const char*, mode_t))next("mkdir"))(path, mode);
}
