/* Directory reading: opendir, readdir over a directory of 10,000 entries, closedir; and scandir
 * of the same directory with alphasort. Built against kest and against the peer from this one
 * source.
 *   dir          every job, timed
 *   dir JOB      one job only (readdir or scandir), one pass, for counting its system calls and
 *                instructions; the directory is made before the marker write and removed after */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench.h"

#define FILES 10000

static char path[64];

static void make_directory(void) {
  char name[16];
  int fd, i;
  snprintf(path, sizeof path, "/tmp/kest-bench-dir-%d", (int)getpid());
  mkdir(path, 0700);
  fd = open(path, O_RDONLY | O_DIRECTORY);
  for (i = 0; i < FILES; i++) {
    snprintf(name, sizeof name, "entry-%05d", i);
    close(openat(fd, name, O_CREAT | O_WRONLY, 0600));
  }
  close(fd);
}

static void remove_directory(void) {
  char name[16];
  int fd = open(path, O_RDONLY | O_DIRECTORY), i;
  for (i = 0; i < FILES; i++) {
    snprintf(name, sizeof name, "entry-%05d", i);
    unlinkat(fd, name, 0);
  }
  close(fd);
  rmdir(path);
}

static unsigned long read_all(void) {
  DIR *d = opendir(path);
  struct dirent *e;
  unsigned long n = 0, sum = 0;
  while ((e = readdir(d))) n++, sum += (unsigned char)e->d_name[0];
  closedir(d);
  BENCH_KEEP(sum);
  return n;
}

static unsigned long scan_all(void) {
  struct dirent **list;
  int n = scandir(path, &list, 0, alphasort), i;
  for (i = 0; i < n; i++) free(list[i]);
  free(list);
  return (unsigned long)n;
}

static int eq(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

int main(int argc, char **argv) {
  unsigned long t, n = 0;
  int pass;
  make_directory();
  if (argc > 1) {
    syscall(SYS_write, 2, "-marker-", 8);
    if (eq(argv[1], "readdir")) read_all();
    if (eq(argv[1], "scandir")) scan_all();
    syscall(SYS_write, 2, "-marker-", 8);
    remove_directory();
    return 0;
  }
  t = bench_now_ns();
  for (pass = 0; pass < 20; pass++) n += read_all();
  bench_report("readdir per entry (10,000 entries)", bench_now_ns() - t, n);
  n = 0;
  t = bench_now_ns();
  for (pass = 0; pass < 5; pass++) n += scan_all();
  bench_report("scandir+alphasort per entry", bench_now_ns() - t, n);
  remove_directory();
  return 0;
}
