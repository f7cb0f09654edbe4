/* Shared helpers of the stdio tests: a fresh temporary directory per run and whole-file access
 * through plain system calls, so the checks do not depend on the code under test. */
#ifndef STDIO_TEST_H
#define STDIO_TEST_H

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ktest.h"

static char st_dir[64];

KT_HELPER char *st_path(const char *name) {
  static char buf[4][128];
  static int next;
  char *p = buf[next++ & 3], *q = p;
  const char *s;
  for (s = st_dir; *s; s++) *q++ = *s;
  *q++ = '/';
  for (s = name; *s; s++) *q++ = *s;
  *q = 0;
  return p;
}

/* /tmp/kest-<test>-<pid>, created empty. */
KT_HELPER void st_make_dir(const char *test) {
  char *q = st_dir;
  const char *s;
  long pid = getpid();
  char digits[24];
  int n = 0;
  for (s = "/tmp/kest-"; *s; s++) *q++ = *s;
  for (s = test; *s; s++) *q++ = *s;
  *q++ = '-';
  do digits[n++] = (char)('0' + pid % 10); while (pid /= 10);
  while (n) *q++ = digits[--n];
  *q = 0;
  if (mkdir(st_dir, 0700) != 0) {
    kt_write(2, "cannot create the temporary directory\n");
    _exit(2);
  }
}

KT_HELPER void st_remove_dir(const char *names[]) {
  int i;
  for (i = 0; names[i]; i++) unlink(st_path(names[i]));
  rmdir(st_dir);
}

KT_HELPER void st_write_file(const char *path, const void *data, long len) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const char *p = (const char *)data;
  while (len > 0) {
    long w = write(fd, p, len);
    if (w <= 0) break;
    p += w, len -= w;
  }
  close(fd);
}

/* Reads the whole file, NUL-terminates; returns the length or -1. */
KT_HELPER long st_read_file(const char *path, char *buf, long cap) {
  int fd = open(path, O_RDONLY);
  long n = 0, r;
  if (fd < 0) return -1;
  while (n < cap - 1 && (r = read(fd, buf + n, cap - 1 - n)) > 0) n += r;
  close(fd);
  buf[n] = 0;
  return n;
}

KT_HELPER int st_memeq(const void *a, const void *b, long n) {
  const unsigned char *x = (const unsigned char *)a, *y = (const unsigned char *)b;
  long i;
  for (i = 0; i < n; i++)
    if (x[i] != y[i]) return 0;
  return 1;
}

#endif
