/* Helpers shared by the thread tests: clocks and deadlines, short sleeps, shared memory for
 * process-shared objects, counting the process's mappings, and skipping a test whose kernel lacks
 * a feature. Built on raw system calls like ktest.h. */
#ifndef THREAD_TEST_H
#define THREAD_TEST_H

#include <errno.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ktest.h"

#define TT_HELPER static __attribute__((unused))

TT_HELPER struct timespec tt_now(int clock) {
  struct timespec t;
  syscall(SYS_clock_gettime, clock, &t);
  return t;
}

TT_HELPER long tt_now_ns(int clock) {
  struct timespec t = tt_now(clock);
  return t.tv_sec * 1000000000L + t.tv_nsec;
}

/* An absolute deadline `ns` nanoseconds from now on `clock` (negative: in the past). */
TT_HELPER struct timespec tt_deadline(int clock, long ns) {
  long at = tt_now_ns(clock) + ns;
  struct timespec t;
  t.tv_sec = at / 1000000000L;
  t.tv_nsec = at % 1000000000L;
  if (t.tv_nsec < 0) t.tv_nsec += 1000000000L, t.tv_sec--;
  return t;
}

TT_HELPER void tt_sleep_ms(long ms) {
  struct timespec t;
  t.tv_sec = ms / 1000;
  t.tv_nsec = (ms % 1000) * 1000000L;
  syscall(SYS_nanosleep, &t, 0);
}

/* Anonymous memory shared with child processes. */
TT_HELPER void *tt_shared_pages(unsigned long bytes) {
  long r = syscall(SYS_mmap, 0, bytes, 3 /* read|write */, 0x21 /* shared|anonymous */, -1, 0);
  return r == -1 ? 0 : (void *)r;
}

TT_HELPER void tt_unmap(void *p, unsigned long bytes) { syscall(SYS_munmap, p, bytes); }

/* Number of lines of /proc/self/maps: one per mapping. */
TT_HELPER long tt_mapping_count(void) {
  char buf[4096];
  long lines = 0, n;
  int fd = (int)syscall(SYS_openat, -100, "/proc/self/maps", 0, 0);
  if (fd < 0) return -1;
  while ((n = syscall(SYS_read, fd, buf, sizeof buf)) > 0)
    for (long i = 0; i < n; i++) lines += buf[i] == '\n';
  syscall(SYS_close, fd);
  return lines;
}

/* Ends a test that cannot run here, with a line saying why. */
TT_HELPER int tt_skip(const char *why) {
  kt_write(1, "skipped: ");
  kt_write(1, why);
  kt_write(1, "\n");
  return 0;
}

TT_HELPER void tt_note(const char *what) {
  kt_write(1, what);
  kt_write(1, "\n");
}

/* Creates a thread or fails the test loudly. */
TT_HELPER pthread_t tt_start(void *(*fn)(void *), void *arg) {
  pthread_t t = 0;
  int r = pthread_create(&t, 0, fn, arg);
  if (r) {
    kt_fail_at(__FILE__, __LINE__, "pthread_create");
    kt_write_long(2, r);
    kt_write(2, "\n");
  }
  return t;
}

TT_HELPER void *tt_join(pthread_t t) {
  void *result = 0;
  int r = pthread_join(t, &result);
  if (r) kt_fail_at(__FILE__, __LINE__, "pthread_join");
  return result;
}

#endif
