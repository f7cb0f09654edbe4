/* Stream operations on real files in a fresh temporary directory: buffering and the read/write
 * switch, pushing back, line input, positioning, indicators, modes and buffering control. */
#include <errno.h>
#include <stdio_ext.h>
#include <stdint.h>
#include <stdlib.h>

#include "stdio_test.h"

static char big[1 << 20];

static void pattern(char *p, long n) {
  long i;
  for (i = 0; i < n; i++) p[i] = (char)('a' + i % 23);
}

/* Switching between reading and writing, with and without a seek in between. */
static void read_write_switching(void) {
  char buf[64];
  FILE *f = fopen(st_path("switch"), "w+");
  KT_CHECK(f != NULL);
  KT_CHECK_EQ(fwrite("abcdef", 1, 6, f), 6);
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
  KT_CHECK_EQ(fread(buf, 1, 3, f), 3);
  KT_CHECK(st_memeq(buf, "abc", 3));
  /* a seek to the current position makes the write land right after what was read */
  KT_CHECK_EQ(fseek(f, 0, SEEK_CUR), 0);
  KT_CHECK_EQ(ftell(f), 3);
  KT_CHECK_EQ(fwrite("XY", 1, 2, f), 2);
  KT_CHECK_EQ(ftell(f), 5);
  rewind(f);
  KT_CHECK_EQ(fread(buf, 1, sizeof buf, f), 6);
  KT_CHECK(st_memeq(buf, "abcXYf", 6));
  KT_CHECK(feof(f));
  /* writing right after reading (no seek): the buffered input is dropped and the write goes
   * where the descriptor is, the end of the file here */
  rewind(f);
  KT_CHECK_EQ(getc(f), 'a');
  KT_CHECK_EQ(fputc('Z', f), 'Z');
  /* reading right after writing: the pending output goes out first */
  KT_CHECK_EQ(getc(f), EOF);
  KT_CHECK_EQ(fclose(f), 0);
  KT_CHECK_EQ(st_read_file(st_path("switch"), buf, sizeof buf), 7);
  KT_CHECK_STR(buf, "abcXYfZ");
}

/* ungetc across a buffer refill, after a seek, and its limits. */
static void ungetc_cases(void) {
  FILE *f;
  int i, ok;
  pattern(big, 3000);
  st_write_file(st_path("unget"), big, 3000);
  f = fopen(st_path("unget"), "r");
  /* exhaust the first buffer exactly: the next getc refills */
  for (i = 0; i < 1024; i++) getc(f);
  KT_CHECK_EQ(__freadahead(f), 0);
  KT_CHECK_EQ(ungetc('#', f), '#');
  KT_CHECK_EQ(ftell(f), 1023);
  KT_CHECK_EQ(getc(f), '#');
  KT_CHECK_EQ(getc(f), big[1024]);
  /* pushing back in front of a freshly refilled buffer uses the reserve */
  for (i = 1025; i < 2048; i++) getc(f);
  KT_CHECK_EQ(getc(f), big[2048]);  /* refilled: read_pos is one past the buffer start */
  KT_CHECK_EQ(ungetc('1', f), '1');
  KT_CHECK_EQ(ungetc('2', f), '2');
  KT_CHECK_EQ(getc(f), '2');
  KT_CHECK_EQ(getc(f), '1');
  KT_CHECK_EQ(getc(f), big[2049]);
  /* after a seek the pushed-back byte comes first, then the file from the new position */
  KT_CHECK_EQ(fseek(f, 10, SEEK_SET), 0);
  KT_CHECK_EQ(ungetc('Q', f), 'Q');
  KT_CHECK_EQ(ftell(f), 9);
  KT_CHECK_EQ(getc(f), 'Q');
  KT_CHECK_EQ(getc(f), big[10]);
  /* a seek discards pushed-back bytes */
  ungetc('W', f);
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
  KT_CHECK_EQ(getc(f), big[0]);
  /* ungetc clears end of file */
  fseek(f, 0, SEEK_END);
  KT_CHECK_EQ(getc(f), EOF);
  KT_CHECK(feof(f));
  KT_CHECK_EQ(ungetc('e', f), 'e');
  KT_CHECK(!feof(f));
  KT_CHECK_EQ(getc(f), 'e');
  KT_CHECK_EQ(ungetc(EOF, f), EOF);
  fclose(f);

  /* a fresh buffered stream takes 1032 pushed-back bytes, an unbuffered one 8 */
  f = fopen(st_path("unget"), "r");
  for (ok = 0; ok < 2000 && ungetc('p', f) != EOF; ok++) {}
  KT_CHECK_EQ(ok, 1032);
  fclose(f);
  f = fopen(st_path("unget"), "r");
  KT_CHECK_EQ(setvbuf(f, NULL, _IONBF, 0), 0);
  for (ok = 0; ok < 100 && ungetc('p', f) != EOF; ok++) {}
  KT_CHECK_EQ(ok, 8);
  fclose(f);
}

/* fgets on lines longer than the buffer, and its small sizes. */
static void fgets_cases(void) {
  static char line[6000];
  char small[100];
  FILE *f;
  int chunks = 0;
  long total = 0;
  pattern(big, 5000);
  big[5000] = '\n';
  st_write_file(st_path("long"), big, 5001);
  f = fopen(st_path("long"), "a");
  fputs("short\nlast", f);
  fclose(f);

  f = fopen(st_path("long"), "r");
  KT_CHECK(fgets(line, sizeof line, f) == line);
  KT_CHECK_EQ(kt_strlen(line), 5001);
  KT_CHECK(st_memeq(line, big, 5001));
  KT_CHECK_STR(fgets(line, sizeof line, f), "short\n");
  KT_CHECK_STR(fgets(line, sizeof line, f), "last"); /* no final newline */
  KT_CHECK(fgets(line, sizeof line, f) == NULL);
  KT_CHECK(feof(f));
  rewind(f);
  /* a small array gets the long line in pieces of n - 1 */
  while (fgets(small, sizeof small, f)) {
    long n = (long)kt_strlen(small);
    KT_CHECK(n <= 99);
    KT_CHECK(st_memeq(small, big + total, n));
    total += n;
    chunks++;
    if (small[n - 1] == '\n') break;
  }
  KT_CHECK_EQ(total, 5001);
  KT_CHECK_EQ(chunks, 51);
  /* n = 1 stores only the NUL; n = 0 fails */
  small[0] = 'x';
  KT_CHECK(fgets(small, 1, f) == small);
  KT_CHECK_EQ(small[0], 0);
  KT_CHECK(fgets(small, 0, f) == NULL);
  fclose(f);
}

/* getline on a 1 MiB line and on a last line without a newline. */
static void getline_cases(void) {
  char *line = NULL;
  size_t size = 0;
  FILE *f;
  pattern(big, sizeof big - 1);
  big[sizeof big - 1] = '\n';
  f = fopen(st_path("huge"), "w");
  KT_CHECK_EQ(fwrite(big, 1, sizeof big, f), sizeof big);
  fputs("tail", f);
  KT_CHECK_EQ(fclose(f), 0);
  f = fopen(st_path("huge"), "r");
  KT_CHECK_EQ(getline(&line, &size, f), (long)sizeof big);
  KT_CHECK(size > sizeof big);
  KT_CHECK(st_memeq(line, big, sizeof big));
  KT_CHECK_EQ(line[sizeof big], 0);
  KT_CHECK_EQ(getline(&line, &size, f), 4);
  KT_CHECK_STR(line, "tail");
  KT_CHECK_EQ(getline(&line, &size, f), -1);
  KT_CHECK(feof(f));
  /* getdelim with another delimiter, and the argument checks */
  rewind(f);
  KT_CHECK_EQ(getdelim(&line, &size, 'c', f), 3);
  KT_CHECK_STR(line, "abc");
  errno = 0;
  KT_CHECK_EQ(getline(NULL, &size, f), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK(ferror(f));
  fclose(f);
  free(line);
}

/* Append mode writes at the end even after a seek; ftell counts the buffered bytes. */
static void append_mode(void) {
  char buf[64];
  FILE *f;
  st_write_file(st_path("append"), "0123456789", 10);
  f = fopen(st_path("append"), "a+");
  KT_CHECK_EQ(fseek(f, 2, SEEK_SET), 0);
  KT_CHECK_EQ(getc(f), '2');
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
  KT_CHECK_EQ(fputs("ab", f), 0);
  KT_CHECK_EQ(ftell(f), 12); /* data still buffered: based on the end of the file */
  KT_CHECK_EQ(__fpending(f), 2);
  KT_CHECK_EQ(fclose(f), 0);
  KT_CHECK_EQ(st_read_file(st_path("append"), buf, sizeof buf), 12);
  KT_CHECK_STR(buf, "0123456789ab");
}

/* End-of-file and error indicators stay set until cleared. */
static void sticky_indicators(void) {
  FILE *f, *w;
  st_write_file(st_path("flags"), "x", 1);
  f = fopen(st_path("flags"), "r");
  KT_CHECK_EQ(getc(f), 'x');
  KT_CHECK_EQ(getc(f), EOF);
  KT_CHECK(feof(f) && !ferror(f));
  /* the file grows, but the indicator keeps reads at end of file */
  w = fopen(st_path("flags"), "a");
  fputs("yz", w);
  fclose(w);
  KT_CHECK_EQ(getc(f), EOF);
  KT_CHECK(fgets((char[8]){0}, 8, f) == NULL);
  clearerr(f);
  KT_CHECK_EQ(getc(f), 'y');
  /* writing to a read-only stream: EOF and the error indicator, without errno */
  errno = 0;
  KT_CHECK_EQ(fputc('q', f), EOF);
  KT_CHECK_EQ(errno, 0);
  KT_CHECK(ferror(f));
  KT_CHECK_EQ(getc(f), 'z'); /* a successful read leaves it set */
  KT_CHECK(ferror(f));
  KT_CHECK_EQ(getc(f), EOF);
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0); /* fseek clears end of file, not error */
  KT_CHECK(!feof(f) && ferror(f));
  rewind(f);
  KT_CHECK(!feof(f) && !ferror(f));
  KT_CHECK_EQ(fwrite("a", 1, 1, f), 0);
  KT_CHECK(ferror(f));
  fclose(f);
  /* reading a write-only stream */
  f = fopen(st_path("flags"), "w");
  KT_CHECK_EQ(getc(f), EOF);
  KT_CHECK(ferror(f) && !feof(f));
  fclose(f);
}

/* Mode strings. */
static void mode_strings(void) {
  static const struct {
    const char *name, *mode;
    int exists; /* create the file first */
    int ok, error;
  } cases[] = {
      {"m_missing", "r+", 0, 0, ENOENT},
      {"m_missing2", "r", 0, 0, ENOENT},
      {"m_bad", "q", 0, 0, EINVAL},
      {"m_bad2", "", 0, 0, EINVAL},
      {"m_bad3", "+r", 0, 0, EINVAL},
      {"m_excl", "wx", 1, 0, EEXIST},
      {"m_excl_new", "wx", 0, 1, 0},
      {"m_binary", "rb", 1, 1, 0},
      {"m_w", "w", 0, 1, 0},
      {"m_a", "ab+", 0, 1, 0},
  };
  unsigned i;
  struct stat st;
  for (i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    FILE *f;
    if (cases[i].exists) st_write_file(st_path(cases[i].name), "old", 3);
    errno = 0;
    f = fopen(st_path(cases[i].name), cases[i].mode);
    if (cases[i].ok != (f != NULL) || (!f && errno != cases[i].error)) {
      kt_write(2, "mode case ");
      kt_write(2, cases[i].name);
      kt_write(2, "\n");
      KT_CHECK_EQ(errno, cases[i].error);
      KT_CHECK_EQ(f != NULL, cases[i].ok);
    }
    if (f) fclose(f);
  }
  /* "q" touches nothing */
  KT_CHECK(stat(st_path("m_bad"), &st) != 0 && errno == ENOENT);
  /* "w" creates with 0666 less the umask, and truncates */
  {
    FILE *f;
    int fd;
    syscall(SYS_umask, 022);
    unlink(st_path("m_w"));
    f = fopen(st_path("m_w"), "w");
    KT_CHECK_EQ(fstat(fileno(f), &st), 0);
    KT_CHECK_EQ(st.st_mode & 0777, 0644);
    KT_CHECK(S_ISREG(st.st_mode));
    fclose(f);
    st_write_file(st_path("m_w"), "abc", 3);
    fclose(fopen(st_path("m_w"), "w"));
    KT_CHECK_EQ(stat(st_path("m_w"), &st), 0);
    KT_CHECK_EQ(st.st_size, 0);
    /* "e" gives a close-on-exec descriptor, the other modes do not */
    f = fopen(st_path("m_w"), "re");
    KT_CHECK_EQ(fcntl(fileno(f), F_GETFD), FD_CLOEXEC);
    fclose(f);
    f = fopen(st_path("m_w"), "r");
    KT_CHECK_EQ(fcntl(fileno(f), F_GETFD), 0);
    /* access follows the mode: "r" cannot write, "r+" can */
    KT_CHECK(!__fwritable(f) && __freadable(f));
    fclose(f);
    f = fopen(st_path("m_w"), "r+");
    KT_CHECK(__fwritable(f) && __freadable(f));
    fd = fileno(f);
    KT_CHECK_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
    fclose(f);
    /* fdopen with "a" adds O_APPEND to the descriptor */
    fd = open(st_path("m_w"), O_WRONLY);
    f = fdopen(fd, "a");
    KT_CHECK(fcntl(fd, F_GETFL) & O_APPEND);
    KT_CHECK(fdopen(fd, "z") == NULL && errno == EINVAL);
    fclose(f);
    KT_CHECK(fcntl(fd, F_GETFD) == -1 && errno == EBADF); /* fclose closed it */
  }
}

/* Buffering control and the introspection extensions. */
static void buffering_control(void) {
  char buf[64], mine[100];
  FILE *f = fopen(st_path("buf"), "w");
  KT_CHECK_EQ(__fbufsize(f), 1024);
  KT_CHECK(!__flbf(f));
  KT_CHECK_EQ(fwrite("0123456789", 1, 10, f), 10);
  KT_CHECK_EQ(__fpending(f), 10);
  KT_CHECK_EQ(st_read_file(st_path("buf"), buf, sizeof buf), 0); /* fully buffered */
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_EQ(__fpending(f), 0);
  KT_CHECK_EQ(st_read_file(st_path("buf"), buf, sizeof buf), 10);
  /* a line-buffered stream hands out "a\n" and keeps "bc" */
  KT_CHECK_EQ(setvbuf(f, NULL, _IOLBF, 0), 0);
  KT_CHECK(__flbf(f));
  KT_CHECK_EQ(fwrite("a\nbc", 1, 4, f), 4);
  KT_CHECK_EQ(__fpending(f), 2);
  KT_CHECK_EQ(st_read_file(st_path("buf"), buf, sizeof buf), 12);
  /* an unknown type fails and leaves the stream fully buffered */
  KT_CHECK_EQ(setvbuf(f, NULL, 3, 0), -1);
  KT_CHECK(!__flbf(f));
  /* the program's buffer, with the unget reserve inside it */
  fflush(f);
  KT_CHECK_EQ(setvbuf(f, mine, _IOFBF, sizeof mine), 0);
  KT_CHECK_EQ(__fbufsize(f), sizeof mine - 8);
  fputs("xyz", f);
  KT_CHECK(st_memeq(mine + 8, "xyz", 3));
  /* unbuffered: every write goes out at once */
  fflush(f);
  setbuf(f, NULL);
  KT_CHECK_EQ(__fbufsize(f), 0);
  fputs("U", f);
  KT_CHECK_EQ(__fpending(f), 0);
  KT_CHECK_EQ(st_read_file(st_path("buf"), buf, sizeof buf), 18);
  KT_CHECK_STR(buf, "0123456789a\nbcxyzU");
  fclose(f);
  /* __fpurge drops buffered output */
  f = fopen(st_path("buf"), "w");
  fputs("gone", f);
  __fpurge(f);
  fclose(f);
  KT_CHECK_EQ(st_read_file(st_path("buf"), buf, sizeof buf), 0);
}

/* fflush(NULL) flushes every open stream. */
static void flush_all(void) {
  char buf[16];
  FILE *a = fopen(st_path("fa"), "w"), *b = fopen(st_path("fb"), "w");
  fputs("A", a);
  fputs("B", b);
  KT_CHECK_EQ(st_read_file(st_path("fa"), buf, sizeof buf), 0);
  KT_CHECK_EQ(fflush(NULL), 0);
  KT_CHECK_EQ(st_read_file(st_path("fa"), buf, sizeof buf), 1);
  KT_CHECK_EQ(st_read_file(st_path("fb"), buf, sizeof buf), 1);
  fclose(a);
  fclose(b);
}

/* A write that fails at fclose (a pipe without a reader) is reported, without a crash. */
static void failing_close(void) {
  int p[2];
  FILE *f;
  struct { void *handler; unsigned long flags; void *restorer; unsigned long mask; } ignore = {(void *)1, 0, 0, 0};
  syscall(SYS_rt_sigaction, 13 /* SIGPIPE */, &ignore, 0, 8);
  KT_CHECK_EQ(pipe(p), 0);
  close(p[0]);
  f = fdopen(p[1], "w");
  KT_CHECK_EQ(fwrite("0123456789", 1, 10, f), 10); /* buffered, nothing written yet */
  errno = 0;
  KT_CHECK_EQ(fclose(f), EOF);
  KT_CHECK_EQ(errno, EPIPE);
  /* an unbuffered write fails at once */
  KT_CHECK_EQ(pipe(p), 0);
  close(p[0]);
  f = fdopen(p[1], "w");
  setvbuf(f, NULL, _IONBF, 0);
  KT_CHECK_EQ(fputs("x", f), EOF);
  KT_CHECK(ferror(f));
  KT_CHECK_EQ(fclose(f), 0); /* nothing pending any more */
}

/* Positions through fgetpos/fsetpos and a bad whence. */
static void positions(void) {
  fpos_t pos;
  FILE *f;
  pattern(big, 100);
  st_write_file(st_path("pos"), big, 100);
  f = fopen(st_path("pos"), "r");
  fseek(f, 40, SEEK_SET);
  KT_CHECK_EQ(fgetpos(f, &pos), 0);
  KT_CHECK_EQ(getc(f), big[40]);
  fseek(f, -5, SEEK_END);
  KT_CHECK_EQ(ftello(f), 95);
  KT_CHECK_EQ(fsetpos(f, &pos), 0);
  KT_CHECK_EQ(getc(f), big[40]);
  KT_CHECK_EQ(fseek(f, 5, SEEK_CUR), 0);
  KT_CHECK_EQ(ftell(f), 46);
  KT_CHECK_EQ(getc(f), big[46]);
  errno = 0;
  KT_CHECK_EQ(fseek(f, 0, 7), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(fseek(f, -1000, SEEK_SET), -1);
  KT_CHECK_EQ(errno, EINVAL);
  fclose(f);
}

/* Block I/O: short counts at end of file, zero sizes, getw/putw. */
static void block_io(void) {
  char buf[64];
  FILE *f = fopen(st_path("block"), "w+");
  KT_CHECK_EQ(fwrite("abcdefgh", 4, 2, f), 2);
  KT_CHECK_EQ(fwrite("abc", 0, 5, f), 0);
  KT_CHECK_EQ(putw(0x11223344, f), 0);
  rewind(f);
  KT_CHECK_EQ(fread(buf, 3, 5, f), 4); /* 12 bytes: four whole elements */
  KT_CHECK(feof(f));
  rewind(f);
  KT_CHECK_EQ(fread(buf, 8, 1, f), 1);
  KT_CHECK_EQ(getw(f), 0x11223344);
  KT_CHECK_EQ(getw(f), EOF);
  fclose(f);
}

/* A size times count that does not fit in size_t fails whole: 0, EOVERFLOW, the error indicator,
 * and nothing read or written. */
static void overflowing_requests(void) {
  static volatile size_t half = (size_t)1 << 63, two = 2, huge = SIZE_MAX / 3 + 1;
  char buf[16];
  struct stat st;
  FILE *f = fopen(st_path("ovf"), "w+");
  KT_CHECK_EQ(fwrite("abcdef", 1, 6, f), 6);
  errno = 0;
  KT_CHECK_EQ(fwrite(buf, half, two, f), 0);
  KT_CHECK_EQ(errno, EOVERFLOW);
  KT_CHECK(ferror(f));
  errno = 0;
  KT_CHECK_EQ(fwrite(buf, 3, huge, f), 0);
  KT_CHECK_EQ(errno, EOVERFLOW);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_EQ(stat(st_path("ovf"), &st), 0);
  KT_CHECK_EQ(st.st_size, 6);
  clearerr(f);
  rewind(f);
  KT_CHECK_EQ(getc(f), 'a');
  errno = 0;
  KT_CHECK_EQ(fread(buf, two, half, f), 0);
  KT_CHECK_EQ(errno, EOVERFLOW);
  KT_CHECK(ferror(f) && !feof(f));
  KT_CHECK_EQ(getc(f), 'b'); /* nothing was consumed */
  KT_CHECK_EQ(fread(buf, 1, 4, f), 4);
  KT_CHECK(st_memeq(buf, "cdef", 4));
  fclose(f);
}

/* getdelim takes the delimiter as an unsigned char, alike from the buffer and byte by byte. */
static void getdelim_delimiter_byte(void) {
  int unbuffered;
  st_write_file(st_path("delim"), "ab\351cd", 5);
  for (unbuffered = 0; unbuffered < 2; unbuffered++) {
    char *line = NULL;
    size_t size = 0;
    FILE *f = fopen(st_path("delim"), "r");
    if (unbuffered) setvbuf(f, NULL, _IONBF, 0);
    KT_CHECK_EQ(getdelim(&line, &size, 0x100 + 'b', f), 2);
    KT_CHECK_STR(line, "ab");
    KT_CHECK_EQ(getdelim(&line, &size, 0xe9, f), 1);
    KT_CHECK_STR(line, "\xe9");
    KT_CHECK_EQ(getdelim(&line, &size, -0x17 /* (unsigned char) 0xe9 */, f), 2);
    KT_CHECK_STR(line, "cd");
    free(line);
    fclose(f);
  }
}

/* remove takes files and empty directories; rename moves. */
static void remove_rename(void) {
  struct stat st;
  st_write_file(st_path("r1"), "x", 1);
  KT_CHECK_EQ(rename(st_path("r1"), st_path("r2")), 0);
  KT_CHECK(stat(st_path("r1"), &st) != 0);
  KT_CHECK_EQ(stat(st_path("r2"), &st), 0);
  KT_CHECK_EQ(remove(st_path("r2")), 0);
  KT_CHECK(stat(st_path("r2"), &st) != 0);
  KT_CHECK_EQ(mkdir(st_path("sub"), 0700), 0);
  KT_CHECK_EQ(remove(st_path("sub")), 0);
  KT_CHECK(stat(st_path("sub"), &st) != 0 && errno == ENOENT);
  KT_CHECK_EQ(remove(st_path("none")), -1);
  KT_CHECK_EQ(errno, ENOENT);
}

/* flockfile is recursive for its owner; ftrylockfile counts too. */
static void lock_recursion(void) {
  FILE *f = fopen(st_path("lock"), "w");
  flockfile(f);
  KT_CHECK_EQ(ftrylockfile(f), 0);
  KT_CHECK_EQ(fputc('a', f), 'a'); /* an operation inside the region does not deadlock */
  funlockfile(f);
  funlockfile(f);
  KT_CHECK_EQ(ftrylockfile(f), 0); /* free again */
  funlockfile(f);
  KT_CHECK_EQ(fclose(f), 0);
}

int main(void) {
  static const char *names[] = {"switch", "unget", "long", "huge", "append", "flags", "m_missing", "m_missing2",
                                "m_bad", "m_bad2", "m_bad3", "m_excl", "m_excl_new", "m_binary", "m_w", "m_a",
                                "buf", "fa", "fb", "pos", "block", "r1", "r2", "lock", "ovf", "delim", 0};
  st_make_dir("streams");
  read_write_switching();
  ungetc_cases();
  fgets_cases();
  getline_cases();
  append_mode();
  sticky_indicators();
  mode_strings();
  buffering_control();
  flush_all();
  failing_close();
  positions();
  block_io();
  overflowing_requests();
  getdelim_delimiter_byte();
  remove_rename();
  lock_recursion();
  st_remove_dir(names);
  return kt_finish();
}
