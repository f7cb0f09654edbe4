/* The standard streams, exit flushing and freopen, each case in a child process: buffering of
 * stdout on a pipe, a file and a pseudo-terminal, stderr unbuffered, stdin's offset settled at
 * exit, freopen on the standard streams, and perror's format. */
#include <errno.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <sys/ioctl.h>

#include "stdio_test.h"

/* stdout on a pipe is fully buffered: nothing leaves before exit. The result code tells what
 * __fpending saw. */
static int stdout_on_pipe(void *arg) {
  (void)arg;
  fputs("one\n", stdout);
  putchar('t');
  putchar('\n');
  if (__fpending(stdout) != 6) return 10;
  kt_write(2, "E"); /* stderr: immediately */
  exit(0);          /* flushes */
}

/* exit flushes every open stream; _Exit flushes none. */
static int exit_flushes_all(void *arg) {
  FILE *a = fopen(st_path("exit_a"), "w"), *b = fopen(st_path("exit_b"), "w");
  (void)arg;
  fputs("A", a);
  fputs("B", b);
  fputs("out", stdout);
  exit(0);
}

/* Exit handlers run before the flush: what they write still appears. */
static void handler_writes(void) { fputs(" handler", stdout); }

static int handler_output_flushed(void *arg) {
  (void)arg;
  atexit(handler_writes);
  fputs("main", stdout);
  exit(0);
}

static int quick_exit_flushes_nothing(void *arg) {
  FILE *a = fopen(st_path("exit_c"), "w");
  (void)arg;
  fputs("C", a);
  fputs("lost", stdout);
  _Exit(0);
}

/* stdin on a 5000-byte file: one byte costs one read of a whole buffer, and at exit the
 * descriptor is put back where the program stopped reading. */
static int stdin_offset(void *arg) {
  int i, fd = *(int *)arg;
  dup2(fd, 0);
  if (getchar() != 'a') return 10;
  if (lseek(0, 0, SEEK_CUR) != 1024) return 11;
  for (i = 1; i < 100; i++) getchar();
  exit(0);
}

/* freopen of stdout onto a file, and of stdin. */
static int freopen_standard(void *arg) {
  char line[32];
  (void)arg;
  if (freopen(st_path("reopened"), "w", stdout) != stdout) return 10;
  fputs("to the file\n", stdout);
  if (__fpending(stdout) != 12) return 11; /* a file: fully buffered */
  if (fileno(stdout) != 1) return 12;
  st_write_file(st_path("input"), "first\nsecond\n", 13);
  if (freopen(st_path("input"), "r", stdin) != stdin) return 13;
  if (!fgets(line, sizeof line, stdin) || !kt_streq(line, "first\n")) return 14;
  /* freopen without a path changes the modes of the same descriptor */
  if (freopen(NULL, "r", stdin) != stdin) return 15;
  /* a failing freopen closes the stream */
  errno = 0;
  if (freopen(st_path("no/such"), "r", stdin) != NULL || errno != ENOENT) return 16;
  if (fcntl(0, F_GETFD) != -1) return 17;
  exit(0);
}

/* perror's three forms. */
static int perror_forms(void *arg) {
  (void)arg;
  errno = ENOENT;
  perror("x");
  errno = EACCES;
  perror(NULL);
  errno = 0;
  perror("");
  return 0;
}

/* stderr is unbuffered: each write is out at once. */
static int stderr_unbuffered(void *arg) {
  (void)arg;
  fputs("ab", stderr);
  if (__fpending(stderr) != 0) return 10;
  fputc('c', stderr);
  if (__fbufsize(stderr) != 0) return 11;
  _Exit(0); /* nothing is left to flush */
}

/* setvbuf on stdout before its first write: the terminal test is skipped. */
static int stdout_user_line_buffering(void *arg) {
  (void)arg;
  setvbuf(stdout, NULL, _IOLBF, 0);
  fputs("l1\nl2", stdout);
  if (__fpending(stdout) != 2) return 10;
  _Exit(0); /* "l2" is lost; "l1\n" went out with the newline */
}

/* The pseudo-terminal: stdout on its slave side is line-buffered. */
static int stdout_on_terminal(void *arg) {
  int slave = *(int *)arg;
  FILE *f;
  dup2(slave, 1);
  fputs("ab\ncd", stdout);
  if (__fpending(stdout) != 2) return 10;
  if (!__flbf(stdout)) return 11;
  /* fdopen on a terminal is line-buffered too */
  f = fdopen(slave, "w");
  if (!__flbf(f)) return 12;
  fflush(stdout);
  return 0;
}

static int open_pty(int *master, int *slave) {
  int unlock = 0;
  unsigned n;
  char path[32] = "/dev/pts/", *p = path + 9, d[12];
  int k = 0;
  *master = open("/dev/ptmx", O_RDWR | O_NOCTTY);
  if (*master < 0) return -1;
  if (ioctl(*master, TIOCSPTLCK, &unlock) != 0 || ioctl(*master, TIOCGPTN, &n) != 0) return -1;
  do d[k++] = (char)('0' + n % 10); while (n /= 10);
  while (k) *p++ = d[--k];
  *p = 0;
  *slave = open(path, O_RDWR | O_NOCTTY);
  return *slave < 0 ? -1 : 0;
}

int main(void) {
  static const char *names[] = {"exit_a", "exit_b", "exit_c", "stdin", "reopened", "input", 0};
  struct kt_child ch;
  char buf[6000];
  int fd, master, slave;

  st_make_dir("standard");

  KT_CHECK_EQ(kt_run_child(stdout_on_pipe, 0, &ch), 0);
  KT_CHECK(ch.exited && ch.status == 0);
  KT_CHECK_STR(ch.out, "one\nt\n");
  KT_CHECK_STR(ch.err, "E");

  KT_CHECK_EQ(kt_run_child(exit_flushes_all, 0, &ch), 0);
  KT_CHECK_STR(ch.out, "out");
  KT_CHECK_EQ(st_read_file(st_path("exit_a"), buf, sizeof buf), 1);
  KT_CHECK_EQ(st_read_file(st_path("exit_b"), buf, sizeof buf), 1);

  KT_CHECK_EQ(kt_run_child(handler_output_flushed, 0, &ch), 0);
  KT_CHECK_STR(ch.out, "main handler");

  KT_CHECK_EQ(kt_run_child(quick_exit_flushes_nothing, 0, &ch), 0);
  KT_CHECK_STR(ch.out, "");
  KT_CHECK_EQ(st_read_file(st_path("exit_c"), buf, sizeof buf), 0);

  {
    long i;
    for (i = 0; i < 5000; i++) buf[i] = (char)('a' + i % 26);
    st_write_file(st_path("stdin"), buf, 5000);
    fd = open(st_path("stdin"), O_RDONLY);
    KT_CHECK_EQ(kt_run_child(stdin_offset, &fd, &ch), 0);
    KT_CHECK(ch.exited);
    KT_CHECK_EQ(ch.status, 0);
    KT_CHECK_EQ(lseek(fd, 0, SEEK_CUR), 100); /* shared offset, settled by the child's exit */
    close(fd);
  }

  KT_CHECK_EQ(kt_run_child(freopen_standard, 0, &ch), 0);
  KT_CHECK_EQ(ch.status, 0);
  KT_CHECK_STR(ch.out, "");
  st_read_file(st_path("reopened"), buf, sizeof buf);
  KT_CHECK_STR(buf, "to the file\n");

  KT_CHECK_EQ(kt_run_child(perror_forms, 0, &ch), 0);
  KT_CHECK_STR(ch.err, "x: No such file or directory\nPermission denied\nNo error information\n");

  KT_CHECK_EQ(kt_run_child(stderr_unbuffered, 0, &ch), 0);
  KT_CHECK_EQ(ch.status, 0);
  KT_CHECK_STR(ch.err, "abc");

  KT_CHECK_EQ(kt_run_child(stdout_user_line_buffering, 0, &ch), 0);
  KT_CHECK_EQ(ch.status, 0);
  KT_CHECK_STR(ch.out, "l1\n");

  if (open_pty(&master, &slave) == 0) {
    long n;
    KT_CHECK_EQ(kt_run_child(stdout_on_terminal, &slave, &ch), 0);
    KT_CHECK_EQ(ch.status, 0);
    /* The terminal may hand the output over in pieces: read until all six bytes are there. */
    n = 0;
    while (n < 6) {
      long r = read(master, buf + n, sizeof buf - 1 - (size_t)n);
      if (r <= 0) break;
      n += r;
    }
    KT_CHECK_EQ(n, 6);
    if (n >= 0) buf[n] = 0;
    KT_CHECK_STR(buf, "ab\r\ncd"); /* the terminal turns the newline into CR LF */
    close(slave);
    close(master);
  } else {
    kt_write(2, "standard_streams: no pseudo-terminal, terminal case skipped\n");
  }

  st_remove_dir(names);
  return kt_finish();
}
