/* A failing disk for one process, loaded with LD_PRELOAD: counts the writes and syncs made to
 * the preference store's files (any path containing "prefs.sqlite") and fails the Nth with an
 * error number, as a full or broken disk would.
 *   CARPARK_FAIL_IO_AT=N        the call to fail (1-based); unset or 0: none fails
 *   CARPARK_FAIL_IO_ERRNO=EIO   or ENOSPC
 *   CARPARK_IO_COUNT_FILE=path  at exit, the number of such calls is written there
 * Only the Nth call fails: the disk "recovers", as a freed-up disk or a passing fault does. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long calls;
static long failAt;
static int failErrno = EIO;

static void readConfig(void) __attribute__((constructor));
static void readConfig(void) {
  const char* at = getenv("CARPARK_FAIL_IO_AT");
  failAt = at ? atol(at) : 0;
  const char* e = getenv("CARPARK_FAIL_IO_ERRNO");
  failErrno = e && strcmp(e, "ENOSPC") == 0 ? ENOSPC : EIO;
}

static void writeCount(void) __attribute__((destructor));
static void writeCount(void) {
  const char* path = getenv("CARPARK_IO_COUNT_FILE");
  if (!path) return;
  FILE* f = fopen(path, "w");
  if (!f) return;
  fprintf(f, "%ld\n", calls);
  fclose(f);
}

static int isStoreFile(int fd) {
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return 0;
  target[n] = 0;
  return strstr(target, "prefs.sqlite") != NULL;
}

/* 1 when this call is to fail. */
static int shouldFail(int fd) {
  if (!isStoreFile(fd)) return 0;
  ++calls;
  if (failAt > 0 && calls == failAt) {
    errno = failErrno;
    return 1;
  }
  return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t n) { return shouldFail(fd) ? -1 : NEXT(write)(fd, buf, n); }
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) { return shouldFail(fd) ? -1 : NEXT(pwrite)(fd, buf, n, at); }
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) { return shouldFail(fd) ? -1 : NEXT(pwrite64)(fd, buf, n, at); }
ssize_t writev(int fd, const struct iovec* v, int count) { return shouldFail(fd) ? -1 : NEXT(writev)(fd, v, count); }
int fsync(int fd) { return shouldFail(fd) ? -1 : NEXT(fsync)(fd); }
int fdatasync(int fd) { return shouldFail(fd) ? -1 : NEXT(fdatasync)(fd); }
int ftruncate(int fd, off_t size) { return shouldFail(fd) ? -1 : NEXT(ftruncate)(fd, size); }
