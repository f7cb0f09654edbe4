/* Wide-character streams: orientation, the encoding fixed when a stream becomes wide, decoding
 * errors in the middle of input, push-back of multibyte characters, characters split across the
 * buffer boundary, and output errors. */
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include "ktest.h"

static char path[64];

/* A file holding exactly these bytes, opened for reading. */
static FILE *bytes_file(const char *bytes, size_t n) {
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
  KT_CHECK(fd >= 0);
  KT_CHECK_EQ(write(fd, bytes, n), (long)n);
  close(fd);
  return fopen(path, "r");
}

static size_t file_bytes(char *out, size_t cap) {
  int fd = open(path, O_RDONLY);
  long n = read(fd, out, cap);
  close(fd);
  return n < 0 ? 0 : (size_t)n;
}

static void orientation(void) {
  FILE *f = fopen(path, "w+");
  KT_CHECK_EQ(fwide(f, 0), 0);
  fputc('a', f);
  KT_CHECK(fwide(f, 0) < 0);
  KT_CHECK(fwide(f, 1) < 0); /* decided once */
  fclose(f);
  f = fopen(path, "w+");
  KT_CHECK(fputwc(L'b', f) == L'b');
  KT_CHECK(fwide(f, 0) > 0);
  KT_CHECK(fwide(f, -1) > 0);
  fclose(f);
  /* freopen makes the stream undecided again. */
  f = fopen(path, "w");
  fputwc(L'x', f);
  f = freopen(path, "r", f);
  KT_CHECK_EQ(fwide(f, 0), 0);
  fclose(f);
}

static void utf8_round_trip(void) {
  FILE *f = fopen(path, "w");
  KT_CHECK(fputwc(0xe9, f) == 0xe9);
  KT_CHECK(fputws(L"\x20ac-\x10348\n", f) >= 0);
  KT_CHECK_EQ(fputws(L"", f), 0);
  fclose(f);
  char b[32];
  size_t n = file_bytes(b, sizeof b);
  KT_CHECK_EQ(n, 11);
  KT_CHECK(memcmp(b, "\xc3\xa9\xe2\x82\xac-\xf0\x90\x8d\x88\n", 11) == 0);
  f = fopen(path, "r");
  KT_CHECK(fgetwc(f) == 0xe9);
  wchar_t line[8];
  KT_CHECK(fgetws(line, 8, f) == line);
  KT_CHECK(wcscmp(line, L"\x20ac-\x10348\n") == 0);
  KT_CHECK(fgetwc(f) == WEOF && feof(f) && !ferror(f));
  fclose(f);
}

static void decoding_errors(void) {
  FILE *f = bytes_file("\xc3", 1);
  errno = 0;
  KT_CHECK(fgetwc(f) == WEOF);
  KT_CHECK(errno == EILSEQ && ferror(f));
  fclose(f);

  f = bytes_file("\xc3" "A", 2);
  KT_CHECK(fgetwc(f) == WEOF);
  KT_CHECK(ferror(f));
  clearerr(f);
  KT_CHECK(fgetwc(f) == L'A'); /* the byte after the bad one stays */
  fclose(f);

  /* A bad first byte is consumed, without the error flag. */
  f = bytes_file("\xff" "B", 2);
  errno = 0;
  KT_CHECK(fgetwc(f) == WEOF);
  KT_CHECK(errno == EILSEQ && !ferror(f));
  KT_CHECK(fgetwc(f) == L'B');
  fclose(f);

  /* fgetws keeps what it read before the bad byte in the stream's error state. */
  f = bytes_file("ok\xe2\x82", 4);
  wchar_t w[8];
  KT_CHECK(fgetws(w, 8, f) == 0);
  KT_CHECK(ferror(f));
  KT_CHECK(w[0] == L'o' && w[1] == L'k' && w[2] == 0);
  fclose(f);

  wchar_t one[2] = {L'z', L'z'};
  f = bytes_file("abc", 3);
  KT_CHECK(fgetws(one, 1, f) == 0 && one[0] == 0);
  one[0] = L'z';
  KT_CHECK(fgetws(one, 0, f) == one && one[0] == L'z');
  fclose(f);
}

/* A character split across the stream's buffer boundary still decodes: the buffer holds 1024
 * bytes, and the euro sign starts at offsets 1021..1023. */
static void split_across_refill(void) {
  for (int at = 1019; at <= 1024; at++) {
    char *text = malloc(2048);
    memset(text, 'a', 2048);
    memcpy(text + at, "\xe2\x82\xac", 3);
    FILE *f = bytes_file(text, 2048);
    free(text);
    int i = 0;
    wint_t c;
    while ((c = fgetwc(f)) == L'a') i++;
    KT_CHECK_EQ(i, at);
    KT_CHECK(c == 0x20ac);
    KT_CHECK(fgetwc(f) == L'a');
    fclose(f);
  }
}

static void push_back(void) {
  FILE *f = bytes_file("\xc3\xa9yz", 4);
  KT_CHECK(fgetwc(f) == 0xe9);
  KT_CHECK_EQ(ftell(f), 2);
  KT_CHECK(ungetwc(0xe9, f) == 0xe9);
  KT_CHECK_EQ(ftell(f), 0); /* the two bytes of the character went back */
  KT_CHECK(fgetwc(f) == 0xe9);
  fclose(f);
  f = bytes_file("xyz", 3);
  KT_CHECK(fgetwc(f) == L'x');
  KT_CHECK(ungetwc(0x20ac, f) == 0x20ac);
  KT_CHECK(fgetwc(f) == 0x20ac);
  KT_CHECK(fgetwc(f) == L'y');
  KT_CHECK(ungetwc(WEOF, f) == WEOF);
  fclose(f);
}

/* The encoding is the one in force when the stream became wide. */
static void encoding_fixed_per_stream(void) {
  FILE *f = fopen(path, "w");
  KT_CHECK(fputwc(0xe9, f) == 0xe9);
  setlocale(LC_ALL, "C");
  KT_CHECK(fputwc(0xe9, f) == 0xe9);
  fclose(f);
  char b[8];
  KT_CHECK_EQ(file_bytes(b, sizeof b), 4);
  KT_CHECK(memcmp(b, "\xc3\xa9\xc3\xa9", 4) == 0);

  /* In the C locale a character outside it fails and sets the error flag; ASCII works. */
  f = fopen(path, "w");
  KT_CHECK(fputwc(0x20ac, f) == WEOF && ferror(f));
  clearerr(f);
  KT_CHECK(fputwc(L'q', f) == L'q');
  fclose(f);
  setlocale(LC_ALL, "C.UTF-8");
}

/* Output into a pipe nobody reads: the write fails, fputwc reports WEOF and the error flag stays. */
static void output_errors(void) {
  int fds[2];
  KT_CHECK_EQ(pipe(fds), 0);
  close(fds[0]);
  signal(SIGPIPE, SIG_IGN);
  FILE *f = fdopen(fds[1], "w");
  setvbuf(f, 0, _IONBF, 0);
  KT_CHECK(fputwc(0x20ac, f) == WEOF);
  KT_CHECK(ferror(f));
  KT_CHECK(fputwc(L'a', f) == WEOF);
  KT_CHECK(fputws(L"abc", f) == -1);
  fclose(f);
}

int main(void) {
  snprintf(path, sizeof path, "/tmp/wide_streams_%d", (int)getpid());
  KT_CHECK(setlocale(LC_ALL, "C.UTF-8") != 0);
  orientation();
  utf8_round_trip();
  decoding_errors();
  split_across_refill();
  push_back();
  encoding_fixed_per_stream();
  output_errors();
  unlink(path);
  return kt_finish();
}
