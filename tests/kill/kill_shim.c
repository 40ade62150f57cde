/* Preloaded into the game by the kill harness: counts the file system calls of a save and kills the
 * process just before the one asked for, so a kill lands on every boundary of the save in turn.
 *
 * PG_KILL_AT=k     SIGKILL before the k-th counted call (1-based); 0 or unset: never.
 * PG_KILL_COUNT=f  on disarming, the number of calls counted is written to f.
 *
 * Counting starts at the first open of a staged file (a name containing ".pgnew": before it the save
 * has touched nothing on disk) and stops at the first flush of standard output (a driver's answer)
 * once every staged file opened has been moved into place or removed: a save spread over frames is
 * counted whole. Writes to standard input, output and error are not the save's and are not counted.
 *
 * PG_TRACE=f with PG_TRACE_ROOT=dir: every call that changes what lies under dir, from the program's
 * start, is appended to f (with the bytes written), and "A" / "D" lines mark where the counted save
 * begins and ends, so that the power-cut harness can rebuild what a disk may hold at each boundary:
 *   O fd truncated path | W fd offset length, then the bytes | S fd | T fd size | C fd
 *   R from to | L from to | U path | M path */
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

/* ---- the trace ---- */
#define MAX_FDS 4096
static char* fdPath[MAX_FDS];
static int traceFd = -2;
static const char* traceRoot = NULL;

static int traced(const char* path) {
    if (traceFd == -2) {
        const char* f = getenv("PG_TRACE");
        traceRoot = getenv("PG_TRACE_ROOT");
        traceFd = -1;
        if (f && traceRoot)
            traceFd = ((int (*)(const char*, int, ...))next("open"))(f, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    return traceFd >= 0 && path && strncmp(path, traceRoot, strlen(traceRoot)) == 0;
}
static void traceBytes(const void* data, size_t n) {
    ssize_t (*realWrite)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))next("write");
    const char* p = (const char*)data;
    while (n > 0) {
        const ssize_t w = realWrite(traceFd, p, n);
        if (w <= 0) return;
        p += w;
        n -= (size_t)w;
    }
}
static void traceLine(const char* fmt, ...) {
    char line[8400];
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n > 0) traceBytes(line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}
static void traceOpen(int fd, const char* path, int flags) {
    if (fd < 0 || fd >= MAX_FDS || !traced(path)) return;
    free(fdPath[fd]);
    fdPath[fd] = strdup(path);
    traceLine("O %d %d %s\n", fd, (flags & O_TRUNC) ? 1 : 0, path);
}
static int tracedFd(int fd) { return fd >= 0 && fd < MAX_FDS && fdPath[fd] && traceFd >= 0; }
static void traceWrite(int fd, const void* buf, ssize_t n, long long at) {
    if (n <= 0 || !tracedFd(fd)) return;
    if (at < 0) at = (long long)((off_t(*)(int, off_t, int))next("lseek"))(fd, 0, SEEK_CUR) - n;
    traceLine("W %d %lld %lld\n", fd, at, (long long)n);
    traceBytes(buf, (size_t)n);
}
static void traceFdOp(char op, int fd, long long value) {
    if (!tracedFd(fd)) return;
    if (op == 'T') traceLine("T %d %lld\n", fd, value);
    else traceLine("%c %d\n", op, fd);
    if (op == 'C') {
        free(fdPath[fd]);
        fdPath[fd] = NULL;
    }
}
static void tracePaths(char op, const char* a, const char* b) {
    if (!traced(a) && !(b && traced(b))) return;
    if (b) traceLine("%c %s %s\n", op, a, b);
    else traceLine("%c %s\n", op, a);
}
static void traceMark(const char* mark) {
    if (traced(traceRoot)) traceLine("%s\n", mark);
}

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
        traceMark("A");
    }
    boundary();
    if (armed) stagedOpened(path, flags);
}

static void disarm(void) {
    armed = 0;
    done = 1;
    traceMark("D");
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
    const int fd = ((int (*)(const char*, int, ...))next("open"))(path, flags, mode);
    traceOpen(fd, path, flags);
    return fd;
}
int open64(const char* path, int flags, ...) {
    MODE_ARG(flags)
    maybeArm(path, flags);
    const int fd = ((int (*)(const char*, int, ...))next("open64"))(path, flags, mode);
    traceOpen(fd, path, flags);
    return fd;
}
int openat(int dir, const char* path, int flags, ...) {
    MODE_ARG(flags)
    maybeArm(path, flags);
    const int fd = ((int (*)(int, const char*, int, ...))next("openat"))(dir, path, flags, mode);
    if (dir == AT_FDCWD || path[0] == '/') traceOpen(fd, path, flags);
    return fd;
}
int fflush(FILE* f) {
    if (f == stdout && armed && stagedCount == 0) disarm();
    return ((int (*)(FILE*))next("fflush"))(f);
}
ssize_t write(int fd, const void* buf, size_t n) {
    if (fd > 2) boundary();
    const ssize_t r = ((ssize_t(*)(int, const void*, size_t))next("write"))(fd, buf, n);
    traceWrite(fd, buf, r, -1);
    return r;
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    boundary();
    const ssize_t r = ((ssize_t(*)(int, const void*, size_t, off_t))next("pwrite"))(fd, buf, n, at);
    traceWrite(fd, buf, r, (long long)at);
    return r;
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    boundary();
    const ssize_t r = ((ssize_t(*)(int, const void*, size_t, off64_t))next("pwrite64"))(fd, buf, n, at);
    traceWrite(fd, buf, r, (long long)at);
    return r;
}
int fsync(int fd) {
    boundary();
    const int r = ((int (*)(int))next("fsync"))(fd);
    if (r == 0) traceFdOp('S', fd, 0);
    return r;
}
int fdatasync(int fd) {
    boundary();
    const int r = ((int (*)(int))next("fdatasync"))(fd);
    if (r == 0) traceFdOp('S', fd, 0);
    return r;
}
int close(int fd) {
    boundary();
    traceFdOp('C', fd, 0);
    return ((int (*)(int))next("close"))(fd);
}
int ftruncate(int fd, off_t size) {
    boundary();
    const int r = ((int (*)(int, off_t))next("ftruncate"))(fd, size);
    if (r == 0) traceFdOp('T', fd, (long long)size);
    return r;
}
int ftruncate64(int fd, off64_t size) {
    boundary();
    const int r = ((int (*)(int, off64_t))next("ftruncate64"))(fd, size);
    if (r == 0) traceFdOp('T', fd, (long long)size);
    return r;
}
int rename(const char* from, const char* to) {
    boundary();
    const int r = ((int (*)(const char*, const char*))next("rename"))(from, to);
    if (r == 0) tracePaths('R', from, to);
    if (r == 0) stagedGone(from);
    return r;
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    boundary();
    return ((int (*)(int, const char*, int, const char*))next("renameat"))(fromDir, from, toDir, to);
}
int link(const char* from, const char* to) {
    boundary();
    const int r = ((int (*)(const char*, const char*))next("link"))(from, to);
    if (r == 0) tracePaths('L', from, to);
    return r;
}
int unlink(const char* path) {
    boundary();
    const int r = ((int (*)(const char*))next("unlink"))(path);
    if (r == 0) tracePaths('U', path, NULL);
    if (r == 0) stagedGone(path);
    return r;
}
int remove(const char* path) {
    boundary();
    const int r = ((int (*)(const char*))next("remove"))(path);
    if (r == 0) tracePaths('U', path, NULL);
    if (r == 0) stagedGone(path);
    return r;
}
int mkdir(const char* path, mode_t mode) {
    boundary();
    const int r = ((int (*)(const char*, mode_t))next("mkdir"))(path, mode);
    if (r == 0) tracePaths('M', path, NULL);
    return r;
}
int rmdir(const char* path) {
    boundary();
    const int r = ((int (*)(const char*))next("rmdir"))(path);
    if (r == 0) tracePaths('U', path, NULL);
    return r;
}
