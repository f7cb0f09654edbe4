/* Streams on memory and on the program's callbacks, and temporary files and names: fmemopen at
 * the edges of its buffer, open_memstream growing to several megabytes, cookie streams whose
 * functions fail or are missing, tmpfile, tmpnam, tempnam, the mkstemp family, mkdtemp, mktemp. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wchar.h>

#include "ktest.h"

/* Exercises the C library's memory-backed, callback-backed and temporary-file streams, comparing
   return values, errno and the bytes that end up in memory. Each group opens its own streams, and
   main runs the groups in turn and ends with kt_finish. Contents are mostly inspected after fflush
   or fclose, because until then written bytes may sit in the stream's own buffer. The cookie group
   keeps its state in a struct that its four callbacks and the checks both read. Where errno
   matters it is usually cleared first, so that an old value cannot satisfy the check. */
static void fixed_buffer_reads(void) {
  char data[5] = {'a', 'b', 'c', 'd', 'e'};
  FILE *f = fmemopen(data, sizeof data, "r");
  KT_CHECK(f != NULL);
  char got[16] = {0};
  /* The array has no NUL, so the count of 5 must come from the size given to fmemopen, even though
     16 bytes are requested. */
  KT_CHECK_EQ(fread(got, 1, sizeof got, f), 5);
  KT_CHECK(!memcmp(got, "abcde", 5));
  KT_CHECK(feof(f));
  KT_CHECK_EQ(fgetc(f), EOF);
  errno = 0;
  KT_CHECK_EQ(fseek(f, 6, SEEK_SET), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(fseek(f, -1, SEEK_SET), -1);
  /* Offset 5, equal to the size, is a valid position with nothing left to read; offset 6 above is
     already out of range. */
  KT_CHECK_EQ(fseek(f, 5, SEEK_SET), 0);
  KT_CHECK_EQ(fgetc(f), EOF);
  /* 5 - 2 = 3, so data[3], 'd', is read and the position becomes 4. The SEEK_CUR step below goes
     back to 3 and must count from what the caller consumed, not from what the stream read ahead. */
  KT_CHECK_EQ(fseek(f, -2, SEEK_END), 0);
  KT_CHECK_EQ(fgetc(f), 'd');
  KT_CHECK_EQ(ftell(f), 4);
  KT_CHECK_EQ(fseek(f, -1, SEEK_CUR), 0);
  KT_CHECK_EQ(fgetc(f), 'd');
  KT_CHECK_EQ(fputc('x', f), EOF); /* read-only */
  KT_CHECK_EQ(fclose(f), 0);

  /* A zero-sized buffer: nothing to read. */
  f = fmemopen(data, 0, "r");
  KT_CHECK(f != NULL);
  KT_CHECK_EQ(fgetc(f), EOF);
  KT_CHECK(feof(f));
  fclose(f);
}

static void fixed_buffer_writes(void) {
  /* Write-only, 4 bytes, 10 written: 3 kept and a NUL in the last byte; the stream is in error. */
  char buf[4] = {'X', 'X', 'X', 'X'};
  FILE *f = fmemopen(buf, sizeof buf, "w");
  KT_CHECK(f != NULL);
  KT_CHECK_EQ(fwrite("0123456789", 1, 10, f), 10); /* buffered */
  /* The 4-byte limit shows up only here, when the buffered bytes are moved into buf. */
  KT_CHECK_EQ(fflush(f), EOF);
  KT_CHECK(!memcmp(buf, "012", 3) && buf[3] == 0);
  KT_CHECK(ferror(f));
  fclose(f);

  /* Writes that fit leave a NUL after the contents. */
  char big[16];
  memset(big, 'Z', sizeof big);
  f = fmemopen(big, sizeof big, "w");
  KT_CHECK_EQ(fprintf(f, "%d-%s", 42, "ok"), 5);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_STR(big, "42-ok");
  KT_CHECK_EQ(ftell(f), 5);
  /* Overwriting in the middle must not cut the text: '!' replaces the '2' at index 1 and "-ok"
     survives, so no NUL may be written after it. */
  KT_CHECK_EQ(fseek(f, 1, SEEK_SET), 0);
  fputc('!', f);
  fclose(f);
  KT_CHECK_STR(big, "4!-ok");

  /* Exactly the buffer: all bytes kept for an update stream, no room for the NUL. */
  char exact[4] = {0};
  f = fmemopen(exact, sizeof exact, "w+");
  KT_CHECK_EQ(fwrite("abcd", 1, 4, f), 4);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK(!ferror(f));
  KT_CHECK(!memcmp(exact, "abcd", 4));
  rewind(f);
  char back[8] = {0};
  /* Asks for 8 and gets 4, so the end is the buffer size even without a NUL. The zeroed array
     supplies the terminator for the string comparison. */
  KT_CHECK_EQ(fread(back, 1, sizeof back, f), 4);
  KT_CHECK_STR(back, "abcd");
  fclose(f);

  /* "w+" empties the buffer at once. */
  char cleared[8] = "full";
  f = fmemopen(cleared, sizeof cleared, "w+");
  /* Checked before any write or flush, so the open itself must have stored the NUL. */
  KT_CHECK_EQ(cleared[0], 0);
  fclose(f);

  /* Append: writing starts at the first NUL. */
  char app[8] = {'a', 'b', 0, 0, 'q', 0, 0, 0};
  f = fmemopen(app, sizeof app, "a+");
  /* The first NUL is at index 2, so the 'q' at index 4 does not count as contents. "cd" fills 2
     and 3, and the later "e" replaces the 'q'. */
  KT_CHECK_EQ(ftell(f), 2);
  fputs("cd", f);
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
  KT_CHECK_EQ(fgetc(f), 'a');
  fputs("e", f); /* still appended */
  fclose(f);
  KT_CHECK_STR(app, "abcde");

  /* A private buffer. */
  f = fmemopen(NULL, 64, "w+");
  KT_CHECK(f != NULL);
  fprintf(f, "private %s", "buffer");
  rewind(f);
  char line[64] = {0};
  KT_CHECK(fgets(line, sizeof line, f) != NULL);
  KT_CHECK_STR(line, "private buffer");
  fclose(f);

  errno = 0;
  KT_CHECK(fmemopen(buf, sizeof buf, "x") == NULL);
  KT_CHECK_EQ(errno, EINVAL);
  errno = 0;
  /* One more than PTRDIFF_MAX is larger than any object can be, so the private buffer cannot be
     allocated. */
  KT_CHECK(fmemopen(NULL, (size_t)PTRDIFF_MAX + 1, "w") == NULL);
  KT_CHECK_EQ(errno, ENOMEM);
}

static void growing_buffer(void) {
  /* Junk starting values prove that open_memstream itself stores an empty string and a zero size
     before anything is written. */
  char *p = (char *)1;
  size_t n = 99;
  FILE *f = open_memstream(&p, &n);
  KT_CHECK(f != NULL);
  KT_CHECK(p != NULL && p[0] == 0);
  KT_CHECK_EQ(n, 0);
  fputs("abcde", f);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_EQ(n, 5);
  KT_CHECK_STR(p, "abcde");
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
  fputc('X', f);
  KT_CHECK_EQ(fflush(f), 0);
  /* The reported size is the smaller of the contents' length and the current position: 1 here,
     although the older "bcde" is still in memory. */
  KT_CHECK_EQ(n, 1);
  KT_CHECK_STR(p, "Xbcde");
  /* Past the end: the gap reads as zeros. */
  KT_CHECK_EQ(fseek(f, 10, SEEK_SET), 0);
  fputc('Y', f);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_EQ(n, 11);
  /* Twelve bytes are compared: 5 letters, 5 zeros, 'Y' and the terminating NUL at p[11]. */
  KT_CHECK(!memcmp(p, "Xbcde\0\0\0\0\0Y", 12));
  KT_CHECK_EQ(fseek(f, -1, SEEK_SET), -1);
  KT_CHECK_EQ(fgetc(f), EOF); /* write-only */
  fclose(f);
  /* The buffer belongs to the caller and outlives the stream, so it is freed only after fclose. */
  free(p);

  /* Several megabytes through fprintf and fwrite; the caller's pointer follows every move. */
  f = open_memstream(&p, &n);
  char chunk[1000];
  memset(chunk, 'm', sizeof chunk);
  size_t expected = 0;
  for (int i = 0; i < 6000; ++i) {
    /* Each line is 12 bytes, so a round adds 1012 and the total is 6000 * 1012 = 6072000. */
    expected += (size_t)fprintf(f, "line %06d\n", i);
    KT_CHECK_EQ(fwrite(chunk, 1, sizeof chunk, f), sizeof chunk);
    expected += sizeof chunk;
  }
  KT_CHECK_EQ(fclose(f), 0);
  KT_CHECK_EQ(n, expected);
  KT_CHECK(n > 6000000);
  KT_CHECK(!memcmp(p, "line 000000\n", 12));
  KT_CHECK(!memcmp(p + n - 1000 - 12, "line 005999\nmmm", 15));
  KT_CHECK_EQ(p[n], 0);
  /* Nothing written contains a NUL, so a shorter strlen would reveal a hole left by a move of the
     buffer. */
  KT_CHECK_EQ(strlen(p), n);
  free(p);
}

static void growing_wide_buffer(void) {
  KT_CHECK(setlocale(LC_ALL, "C.UTF-8") != NULL);
  wchar_t *p = NULL;
  size_t n = 99;
  FILE *f = open_wmemstream(&p, &n);
  KT_CHECK(f != NULL);
  KT_CHECK(p && p[0] == 0 && n == 0);
  /* A mode of 0 only queries the orientation; a positive answer means the stream is wide before
     its first character. */
  KT_CHECK(fwide(f, 0) > 0);
  fputwc(L'a', f);
  fputwc(0xe9, f);
  KT_CHECK(fwprintf(f, L"%ls-%d", L"\u20ac", 42) == 4);
  KT_CHECK_EQ(fflush(f), 0);
  /* Sizes count wide characters, not bytes: 2 from fputwc plus 4 from fwprintf. */
  KT_CHECK_EQ(n, 6);
  KT_CHECK(!wcscmp(p, L"a\u00e9\u20ac-42"));
  /* Back to the start: the size follows the position, the rest stays. */
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), 0);
  fputwc(L'Z', f);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_EQ(n, 1);
  KT_CHECK(!wcscmp(p, L"Z\u00e9\u20ac-42"));
  /* A null character is part of the contents. */
  KT_CHECK_EQ(fseek(f, 0, SEEK_END), 0);
  fputwc(L'\0', f);
  fputwc(0x1f600, f);
  KT_CHECK_EQ(fclose(f), 0);
  KT_CHECK_EQ(n, 8);
  KT_CHECK(p[6] == 0 && p[7] == 0x1f600 && p[8] == 0);
  free(p);

  /* Many characters: the buffer grows. */
  f = open_wmemstream(&p, &n);
  for (int i = 0; i < 20000; ++i) fputwc(0x3b1 + i % 20, f);
  KT_CHECK_EQ(fclose(f), 0);
  KT_CHECK_EQ(n, 20000);
  KT_CHECK(p[19999] == 0x3b1 + 19999 % 20 && p[20000] == 0);
  free(p);
  setlocale(LC_ALL, "C");
}

/* ---- cookie streams ---- */

struct cookie {
  const char *data;
  size_t length, position;
  char written[256];
  size_t written_length;
  int fail_read, fail_write, close_result, closed;
};

/* Returns at most 3 bytes a call, so the 19-byte first line takes at least seven calls and the
   stream must keep asking. With nothing left it returns 0, which means end of file. */
static ssize_t c_read(void *c, char *buf, size_t n) {
  struct cookie *k = c;
  if (k->fail_read) return -1;
  size_t left = k->length - k->position;
  if (n > left) n = left;
  if (n > 3) n = 3; /* short reads */
  memcpy(buf, k->data + k->position, n);
  k->position += n;
  return (ssize_t)n;
}

/* Accepts only what still fits in written, and returns 0 once it is full. No NUL is added, so
   checks need written_length and memcmp. */
static ssize_t c_write(void *c, const char *buf, size_t n) {
  struct cookie *k = c;
  if (k->fail_write) return -1;
  if (n > sizeof k->written - k->written_length) n = sizeof k->written - k->written_length;
  memcpy(k->written + k->written_length, buf, n);
  k->written_length += n;
  return (ssize_t)n;
}

/* Accepts results from 0 to length inclusive and leaves position alone on failure. The new
   absolute position goes back through offset, as the fopencookie interface requires. */
static int c_seek(void *c, off_t *offset, int whence) {
  struct cookie *k = c;
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off_t)k->position : (off_t)k->length;
  if (base + *offset < 0 || base + *offset > (off_t)k->length) return -1;
  k->position = (size_t)(base + *offset);
  *offset = (off_t)k->position;
  return 0;
}

static int c_close(void *c) {
  struct cookie *k = c;
  k->closed = 1;
  return k->close_result;
}

static void cookie_streams(void) {
  cookie_io_functions_t io = {c_read, c_write, c_seek, c_close};
  struct cookie k = {.data = "hello cookie world\nsecond line\n"};
  k.length = strlen(k.data);
  FILE *f = fopencookie(&k, "r+", io);
  KT_CHECK(f != NULL);
  char line[64];
  KT_CHECK(fgets(line, sizeof line, f) != NULL);
  KT_CHECK_STR(line, "hello cookie world\n");
  /* The stream may have read past the first line, so the seek must drop those bytes for index 6,
     'c', to come next. */
  KT_CHECK_EQ(fseek(f, 6, SEEK_SET), 0);
  KT_CHECK_EQ(fgetc(f), 'c');
  KT_CHECK_EQ(ftell(f), 7);
  KT_CHECK_EQ(fseek(f, 0, SEEK_END), 0);
  KT_CHECK_EQ(fgetc(f), EOF);
  KT_CHECK(feof(f));
  clearerr(f);
  fprintf(f, "written %d", 7);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK_EQ(k.written_length, 9);
  KT_CHECK(!memcmp(k.written, "written 7", 9));
  k.close_result = 0;
  KT_CHECK_EQ(fclose(f), 0);
  KT_CHECK(k.closed);

  /* Failing functions put the stream in error. */
  struct cookie bad = {.data = "x", .length = 1, .fail_read = 1, .fail_write = 1, .close_result = -1};
  f = fopencookie(&bad, "r+", io);
  KT_CHECK_EQ(fgetc(f), EOF);
  KT_CHECK(ferror(f) && !feof(f));
  clearerr(f);
  /* c_seek has no failure flag, so this can succeed and allow the change from reading to writing;
     clearerr above makes the later ferror check prove the write failure. */
  fseek(f, 0, SEEK_SET);
  fputs("lost", f);
  KT_CHECK_EQ(fflush(f), EOF);
  KT_CHECK(ferror(f));
  KT_CHECK_EQ(fclose(f), -1); /* the close function's result */
  KT_CHECK(bad.closed);

  /* Missing functions: writes are discarded as if written, seeking fails with ENOTSUP, reading
   * is an error, and closing works. */
  cookie_io_functions_t none = {NULL, NULL, NULL, NULL};
  f = fopencookie(&k, "w+", none);
  KT_CHECK(f != NULL);
  KT_CHECK_EQ(fputs("discarded", f), 0);
  KT_CHECK_EQ(fflush(f), 0);
  KT_CHECK(!ferror(f));
  errno = 0;
  KT_CHECK_EQ(fseek(f, 0, SEEK_SET), -1);
  KT_CHECK_EQ(errno, ENOTSUP);
  KT_CHECK_EQ(fgetc(f), EOF);
  KT_CHECK(ferror(f));
  KT_CHECK_EQ(fclose(f), 0);

  errno = 0;
  KT_CHECK(fopencookie(&k, "q", io) == NULL);
  KT_CHECK_EQ(errno, EINVAL);
  /* Read-only and write-only modes. */
  k.position = 0;
  f = fopencookie(&k, "r", io);
  KT_CHECK_EQ(fputc('x', f), EOF);
  fclose(f);
  f = fopencookie(&k, "w", io);
  KT_CHECK_EQ(fgetc(f), EOF);
  fclose(f);
}

/* ---- temporary files and names ---- */

static int exists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

static void temporary_files(void) {
  FILE *f = tmpfile();
  KT_CHECK(f != NULL);
  fputs("scratch", f);
  rewind(f);
  char back[16] = {0};
  KT_CHECK(fgets(back, sizeof back, f) != NULL);
  KT_CHECK_STR(back, "scratch");
  char link[64], target[256] = {0};
  /* tmpfile gives no name, so the path is taken from the descriptor's link in /proc, where Linux
     appends "(deleted)" to an unlinked file. The link text comes without a NUL, hence the zeroed
     array and the size less one. */
  snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(f));
  syscall(SYS_readlinkat, AT_FDCWD, link, target, sizeof target - 1);
  KT_CHECK(kt_starts_with(target, "/tmp/tmpfile_"));
  KT_CHECK(kt_contains(target, "(deleted)")); /* unlinked at once */
  fclose(f);

  char buf[L_tmpnam];
  KT_CHECK(tmpnam(buf) == buf);
  /* 12 characters of prefix plus 6 generated ones make 18. */
  KT_CHECK(kt_starts_with(buf, "/tmp/tmpnam_") && strlen(buf) == 18 && !exists(buf));
  char *s = tmpnam(NULL);
  KT_CHECK(s != NULL && kt_starts_with(s, "/tmp/tmpnam_"));

  char *t = tempnam(NULL, NULL);
  KT_CHECK(t && kt_starts_with(t, "/tmp/temp_") && strlen(t) == 16);
  free(t);
  t = tempnam("/var", "pre");
  /* "/var/pre_" is 9 characters, plus 6 generated. Unlike tmpnam's result, tempnam's is allocated
     and must be freed. */
  KT_CHECK(t && kt_starts_with(t, "/var/pre_") && strlen(t) == 15);
  free(t);
  char *longdir = malloc(4091);
  memset(longdir, 'd', 4090);
  longdir[0] = '/';
  longdir[4090] = 0;
  errno = 0;
  /* 4090 characters plus "/p_" and 6 more make 4099, beyond Linux's PATH_MAX of 4096. */
  KT_CHECK(tempnam(longdir, "p") == NULL);
  KT_CHECK_EQ(errno, ENAMETOOLONG);
  free(longdir);
}

static void templates(void) {
  char t[] = "/tmp/kest-mkstemp-XXXXXX";
  int fd = mkstemp(t);
  KT_CHECK(fd >= 0);
  KT_CHECK(strcmp(t, "/tmp/kest-mkstemp-XXXXXX") != 0);
  struct stat st;
  KT_CHECK_EQ(fstat(fd, &st), 0);
  KT_CHECK_EQ(st.st_mode & 0777, 0600);
  KT_CHECK_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  close(fd);
  /* The same name again cannot be created. */
  KT_CHECK_EQ(open(t, O_RDWR | O_CREAT | O_EXCL, 0600), -1);
  unlink(t);

  char bad[] = "/tmp/kest-XXXXX";
  errno = 0;
  KT_CHECK_EQ(mkstemp(bad), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_STR(bad, "/tmp/kest-XXXXX");
  /* Shorter than the six placeholders, so the length must be checked before looking back from the
     end. */
  char shorty[] = "XXXX";
  KT_CHECK_EQ(mkstemp(shorty), -1);

  char suffixed[] = "/tmp/kest-XXXXXX.txt";
  fd = mkstemps(suffixed, 4);
  KT_CHECK(fd >= 0);
  KT_CHECK(kt_contains(suffixed, ".txt") && !kt_contains(suffixed, "XXXXXX"));
  close(fd);
  unlink(suffixed);
  char wrong_suffix[] = "/tmp/kest-XXXXXX.txt";
  /* With a suffix length of 3, the six characters before "txt" are "XXXXX.", which is not a full
     placeholder. */
  KT_CHECK_EQ(mkstemps(wrong_suffix, 3), -1);
  KT_CHECK_EQ(errno, EINVAL);

  char flagged[] = "/tmp/kest-XXXXXX";
  fd = mkostemp(flagged, O_CLOEXEC | O_WRONLY);
  KT_CHECK(fd >= 0);
  KT_CHECK(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  /* The O_WRONLY passed in does not change the access mode; the descriptor is still open for
     reading and writing. */
  KT_CHECK_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
  close(fd);
  unlink(flagged);

  /* A directory that does not exist: the error, and the placeholder back. */
  char nowhere[] = "/nonexistent/kest-XXXXXX";
  errno = 0;
  KT_CHECK_EQ(mkstemp(nowhere), -1);
  KT_CHECK_EQ(errno, ENOENT);
  KT_CHECK_STR(nowhere, "/nonexistent/kest-XXXXXX");

  char d[] = "/tmp/kest-dir-XXXXXX";
  KT_CHECK(mkdtemp(d) == d);
  KT_CHECK_EQ(stat(d, &st), 0);
  KT_CHECK(S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700);
  KT_CHECK_EQ(remove(d), 0); /* an empty directory */
  KT_CHECK(!exists(d));
  char bad_dir[] = "/tmp/kest-dir-XXXXXY";
  errno = 0;
  KT_CHECK(mkdtemp(bad_dir) == NULL);
  KT_CHECK_EQ(errno, EINVAL);

  char m[] = "/tmp/kest-mktemp-XXXXXX";
  KT_CHECK(mktemp(m) == m);
  /* mktemp only picks a name and creates nothing, so there is no file to unlink afterwards. */
  KT_CHECK(!kt_contains(m, "XXXXXX") && !exists(m));
  char bad_m[] = "/tmp/kest-XXX";
  errno = 0;
  /* Failure is signalled by an emptied string, not by NULL, so callers must test the first
     character. */
  KT_CHECK(mktemp(bad_m) == bad_m);
  KT_CHECK_EQ(bad_m[0], 0);
  KT_CHECK_EQ(errno, EINVAL);
}

int main(void) {
  fixed_buffer_reads();
  fixed_buffer_writes();
  growing_buffer();
  growing_wide_buffer();
  cookie_streams();
  temporary_files();
  templates();
  return kt_finish();
}
