/* The stream entry points of the printf engine: printf, fprintf, vfprintf, dprintf, asprintf on
 * buffered, line-buffered and unbuffered streams, the error indicator, and the system calls a
 * formatted line costs (printf_streams.sh counts those under the emulator's trace). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ktest.h"

static char got[8192];

/* Formats that are invalid on purpose go through a variable, out of the compiler's checks. */
static const char *volatile invalid_gap = "%1$d %3$d";
static const char *volatile invalid_conversion = "%b";
static const char *volatile empty = "";

/* Reads what is in a (non-blocking) pipe right now. */
static const char *drain(int fd) {
  long n = read(fd, got, sizeof got - 1);
  got[n > 0 ? n : 0] = 0;
  return got;
}

static const char *file_contents(const char *path) {
  FILE *f = fopen(path, "r");
  size_t n = fread(got, 1, sizeof got - 1, f);
  got[n] = 0;
  fclose(f);
  return got;
}

static int print_to_stdout(void *arg) {
  (void)arg;
  printf("%d %s|%5.1f|%c", 42, "text", 2.25, '!');
  printf("%2$s-%1$s\n", "b", "a");
  return fflush(stdout) != 0;
}

static int vprintf_wrapper(const char *format, ...) {
  va_list ap;
  int r;
  va_start(ap, format);
  r = vprintf(format, ap);
  va_end(ap);
  return r;
}

static int print_with_vprintf(void *arg) {
  (void)arg;
  if (vprintf_wrapper("[%s:%03d]", "v", 7) != 7) return 3;
  return fflush(stdout) != 0;
}

static void standard_output(void) {
  struct kt_child c;
  KT_CHECK(kt_run_child(print_to_stdout, 0, &c) == 0);
  KT_CHECK(c.exited && c.status == 0);
  KT_CHECK_STR(c.out, "42 text|  2.2|!a-b\n");
  KT_CHECK(kt_run_child(print_with_vprintf, 0, &c) == 0);
  KT_CHECK(c.exited && c.status == 0);
  KT_CHECK_STR(c.out, "[v:007]");
}

static void files(void) {
  /* The dynamic and static builds of this test may run at the same time in one directory. */
  char path[64];
  snprintf(path, sizeof path, "printf_streams.%d.tmp", (int)getpid());
  FILE *f = fopen(path, "w");
  int i, n;
  KT_CHECK_EQ(fprintf(f, "%s=%d;", "x", -5), 5);
  KT_CHECK_EQ(fprintf(f, "%.3e|%#x|%-4s|", 1234.5, 255, "ab"), 20);
  n = fprintf(f, "%.600f", 1.0); /* longer than the stream's buffer */
  KT_CHECK_EQ(n, 602);
  KT_CHECK(fclose(f) == 0);
  file_contents(path);
  KT_CHECK(kt_starts_with(got, "x=-5;1.234e+03|0xff|ab  |1."));
  KT_CHECK_EQ(kt_strlen(got), 5 + 20 + 602);
  for (i = 27; i < 5 + 20 + 602; i++)
    if (got[i] != '0') break;
  KT_CHECK_EQ(i, 5 + 20 + 602);

  /* Unbuffered: the call's own 80-byte buffer, and output longer than it. */
  f = fopen(path, "w");
  setvbuf(f, 0, _IONBF, 0);
  KT_CHECK_EQ(fprintf(f, "%d-%d|%200s|", 1, 2, "end"), 205);
  KT_CHECK(fclose(f) == 0);
  file_contents(path);
  KT_CHECK(kt_starts_with(got, "1-2|    "));
  KT_CHECK_STR(got + 201, "end|");

  /* A read-only stream: -1 and the error indicator. */
  f = fopen(path, "r");
  KT_CHECK_EQ(fprintf(f, "abc"), -1);
  KT_CHECK(ferror(f));
  fclose(f);
  remove(path);
}

static void error_indicator(void) {
  FILE *f = fopen("/dev/full", "w");
  if (!f) return; /* no such device here */
  KT_CHECK_EQ(fprintf(f, "x"), 1); /* buffered: nothing failed yet */
  KT_CHECK(fflush(f) == EOF && ferror(f));
  /* An earlier error does not fail a call that succeeds, and it stays set. */
  KT_CHECK_EQ(fprintf(f, "y"), 1);
  KT_CHECK(ferror(f));
  fclose(f);

  f = fopen("/dev/full", "w");
  setvbuf(f, 0, _IONBF, 0);
  KT_CHECK_EQ(fprintf(f, "%d", 5), -1); /* the write of the lent buffer fails */
  KT_CHECK(ferror(f));
  fclose(f);

  /* A format error: -1 with errno, the stream stays good. */
  f = fopen("/dev/null", "w");
  errno = 0;
  KT_CHECK_EQ(fprintf(f, invalid_gap, 1, 2, 3), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK(!ferror(f));
  fclose(f);
}

static void line_buffered(void) {
  int p[2];
  FILE *f;
  static char buf[64];
  KT_CHECK(pipe2(p, O_NONBLOCK) == 0);
  f = fdopen(p[1], "w");
  setvbuf(f, buf, _IOLBF, sizeof buf);
  KT_CHECK_EQ(fprintf(f, "%s\n%s", "one", "two"), 7);
  KT_CHECK_STR(drain(p[0]), "one\n");
  KT_CHECK_EQ(fprintf(f, "%d\n", 3), 2);
  KT_CHECK_STR(drain(p[0]), "two3\n");
  fclose(f);
  close(p[0]);
}

static void descriptors_and_allocation(void) {
  int p[2];
  char *s = 0;
  KT_CHECK(pipe2(p, O_NONBLOCK) == 0);
  KT_CHECK_EQ(dprintf(p[1], "%05d|%s|%.2f", 42, "abc", 0.125), 14);
  KT_CHECK_STR(drain(p[0]), "00042|abc|0.12");
  KT_CHECK_EQ(dprintf(p[1], "%150d|", 7), 151);
  drain(p[0]);
  KT_CHECK(kt_starts_with(got, "      ") && kt_streq(got + 149, "7|"));
  KT_CHECK_EQ(dprintf(-1, "x"), -1);
  close(p[0]);
  close(p[1]);

  KT_CHECK_EQ(asprintf(&s, "%s-%d-%.1e", "key", 12, 1e10), 14);
  KT_CHECK_STR(s, "key-12-1.0e+10");
  free(s);
  s = (char *)1;
  KT_CHECK_EQ(asprintf(&s, invalid_conversion), -1);
  KT_CHECK_EQ(asprintf(&s, empty), 0);
  KT_CHECK_STR(s, "");
  free(s);
}

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  if (kt_streq(mode, "stderr")) {
    /* One formatted line on the unbuffered stderr is one writev. */
    fprintf(stderr, "%s %d %s %d\n", "a", 1, "b", 2);
    fprintf(stderr, "%5.2f%%\n", 99.5);
    return 0;
  }
  if (kt_streq(mode, "stdout")) {
    /* Fully buffered when redirected: all of it goes out in one writev at exit. */
    int i;
    for (i = 0; i < 20; i++) printf("line %d of %s\n", i, "output");
    return 0;
  }
  standard_output();
  files();
  error_indicator();
  line_buffered();
  descriptors_and_allocation();
  return kt_finish();
}
