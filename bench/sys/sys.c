/* System-call wrappers and configuration queries: the cost each adds around its kernel call. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "bench.h"

/* Times small system queries in one loop per key, on descriptors that main opens once beforehand.
   A null selection runs every key, and a string matching no key leaves just the set-up. The epoll
   and eventfd loops share one eventfd, so their order matters. */
static int selected(const char *want, const char *name) {
  const char *a = want, *b = name;
  if (!want) return 1;
  while (*a && *a == *b) a++, b++;
  return *a == 0 && *b == 0;
}

/* Takes the variable only from the enclosing scope. The body is pasted as statements, so it may
   hold several, separated by semicolons. */
#define RUN(key, label, n, body)                                  \
  if (selected(only, key)) {                                      \
    unsigned long t0 = bench_now_ns();                            \
    for (unsigned long i = 0; i < (n); i++) { body; }             \
    bench_report(label, bench_now_ns() - t0, (n));                \
  }

int main(int argc, char **argv) {
  const char *only = argc > 1 ? argv[1] : 0;
  struct stat st;
  struct statvfs vfs;
  struct rlimit lim;
  struct epoll_event ev = {EPOLLIN, {0}}, out;
  eventfd_t v;
  int fd = open("/", O_RDONLY | O_DIRECTORY);
  int efd = eventfd(1, EFD_NONBLOCK);
  int ep = epoll_create1(0);
  epoll_ctl(ep, EPOLL_CTL_ADD, efd, &ev);

  RUN("nprocs", "sysconf(_SC_NPROCESSORS_ONLN)", 100000, BENCH_KEEP(sysconf(_SC_NPROCESSORS_ONLN)));
  RUN("pagesize", "sysconf(_SC_PAGESIZE)", 2000000, BENCH_KEEP(sysconf(_SC_PAGESIZE)));
  RUN("openmax", "sysconf(_SC_OPEN_MAX)", 200000, BENCH_KEEP(sysconf(_SC_OPEN_MAX)));
  RUN("getrlimit", "getrlimit(RLIMIT_NOFILE)", 200000, BENCH_KEEP(getrlimit(RLIMIT_NOFILE, &lim)));
  RUN("fstat", "fstat of a directory", 200000, BENCH_KEEP(fstat(fd, &st)));
  RUN("fstatvfs", "fstatvfs of a directory", 200000, BENCH_KEEP(fstatvfs(fd, &vfs)));
  RUN("getuid", "getuid", 200000, BENCH_KEEP(getuid()));
  /* The initial count of 1 is still unread here, so the level-triggered eventfd stays ready across
     the waits. */
  RUN("epoll", "epoll_wait, one ready eventfd", 200000, BENCH_KEEP(epoll_wait(ep, &out, 1, 0)));
  /* The first read yields 2 (the initial 1 plus this write) and resets the count to 0; later reads
     yield 1. */
  RUN("eventfd", "eventfd_write+eventfd_read", 100000, eventfd_write(efd, 1); BENCH_KEEP(eventfd_read(efd, &v)));
  return 0;
}
