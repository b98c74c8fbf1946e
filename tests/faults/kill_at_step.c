// A preloaded library (LD_PRELOAD) that ends its process with SIGKILL at one chosen step of
// writing files, to test that a save cut off anywhere leaves every file whole.
//
// Steps are counted on files whose path starts with ZK_FAULT_DIR: each open for writing, each
// write, each fsync, each close and each rename onto such a path. ZK_KILL_AT_STEP=N kills the
// process just before step N (1-based) is carried out; without it nothing is killed. At exit the
// number of steps seen is written to ZK_FAULT_STEPS_FILE (when set), so a test knows how many
// cut-off points a save has.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum { kMaxTracked = 256 };

static long g_steps;
static long g_killAt = -1;
static const char* g_dir;
static size_t g_dirLength;
static int g_fds[kMaxTracked];
static FILE* g_files[kMaxTracked];

static void Init(void) {
    static int done;
    if (done)
        return;
    done = 1;
    g_dir = getenv("ZK_FAULT_DIR");
    g_dirLength = g_dir ? strlen(g_dir) : 0;
    const char* at = getenv("ZK_KILL_AT_STEP");
    if (at && *at)
        g_killAt = strtol(at, NULL, 10);
    for (int i = 0; i < kMaxTracked; ++i)
        g_fds[i] = -1;
}

static int Watched(const char* path) {
    Init();
    return g_dirLength > 0 && path && strncmp(path, g_dir, g_dirLength) == 0;
}

static void Step(void) {
    ++g_steps;
    if (g_steps == g_killAt)
        kill(getpid(), SIGKILL);
}

static void TrackFd(int fd) {
    for (int i = 0; fd >= 0 && i < kMaxTracked; ++i) {
        if (g_fds[i] == -1) {
            g_fds[i] = fd;
            return;
        }
    }
}

static int TrackedFd(int fd, int forget) {
    for (int i = 0; fd >= 0 && i < kMaxTracked; ++i) {
        if (g_fds[i] == fd) {
            if (forget)
                g_fds[i] = -1;
            return 1;
        }
    }
    return 0;
}

static void TrackFile(FILE* file) {
    for (int i = 0; file && i < kMaxTracked; ++i) {
        if (g_files[i] == NULL) {
            g_files[i] = file;
            return;
        }
    }
}

static int TrackedFile(FILE* file, int forget) {
    for (int i = 0; file && i < kMaxTracked; ++i) {
        if (g_files[i] == file) {
            if (forget)
                g_files[i] = NULL;
            return 1;
        }
    }
    return 0;
}

static int Writing(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

static int WritingMode(const char* mode) {
    return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

typedef int (*OpenFunction)(const char*, int, ...);

// open and open64 alike: a step when a watched file is opened for writing, and its descriptor
// tracked for the writes and the close that follow.
static int OpenCounted(OpenFunction next, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE))
        mode = va_arg(args, mode_t);
    const int watched = Watched(path) && Writing(flags);
    if (watched)
        Step();
    const int fd = next(path, flags, mode);
    if (watched)
        TrackFd(fd);
    return fd;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = OpenCounted(NEXT(open), path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = OpenCounted(NEXT(open64), path, flags, args);
    va_end(args);
    return fd;
}

typedef FILE* (*FopenFunction)(const char*, const char*);

// fopen and fopen64 alike, for streams.
static FILE* FopenCounted(FopenFunction next, const char* path, const char* mode) {
    const int watched = Watched(path) && WritingMode(mode);
    if (watched)
        Step();
    FILE* file = next(path, mode);
    if (watched)
        TrackFile(file);
    return file;
}

FILE* fopen(const char* path, const char* mode) {
    return FopenCounted(NEXT(fopen), path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    return FopenCounted(NEXT(fopen64), path, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (TrackedFd(fd, 0))
        Step();
    return NEXT(write)(fd, data, size);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
    if (TrackedFile(file, 0))
        Step();
    return NEXT(fwrite)(data, size, count, file);
}

static int TrackedStreamFd(int fd) {
    for (int i = 0; i < kMaxTracked; ++i) {
        if (g_files[i] && fileno(g_files[i]) == fd)
            return 1;
    }
    return 0;
}

int fsync(int fd) {
    if (TrackedFd(fd, 0) || TrackedStreamFd(fd))
        Step();
    return NEXT(fsync)(fd);
}

int close(int fd) {
    if (TrackedFd(fd, 1))
        Step();
    return NEXT(close)(fd);
}

int fclose(FILE* file) {
    // A stream over a tracked descriptor (fdopen) closes that descriptor: forget it too, or a
    // later descriptor with the same number would count as a watched file.
    const int stream = file && TrackedFile(file, 1);
    const int descriptor = file && TrackedFd(fileno(file), 1);
    if (stream || descriptor)
        Step();
    return NEXT(fclose)(file);
}

int rename(const char* from, const char* to) {
    if (Watched(to))
        Step();
    return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (Watched(to))
        Step();
    return NEXT(renameat)(fromDir, from, toDir, to);
}

__attribute__((destructor)) static void ReportSteps(void) {
    const char* report = getenv("ZK_FAULT_STEPS_FILE");
    if (!report || !*report)
        return;
    FILE* out = NEXT(fopen)(report, "w");
    if (out) {
        fprintf(out, "%ld\n", g_steps);
        NEXT(fclose)(out);
    }
}
