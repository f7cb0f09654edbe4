// White-box checks of the limited reader over a stream and of the scanners reading through it:
// field limits, pushback of the terminating byte, counts across buffer refills, the end of the
// input, and an unbuffered stream.
#include <stdio.h>
#include <stdlib.h>

#include "format/limited_reader.h"
#include "format/scan_number.h"
#include "ktest.h"

using namespace kest;

namespace {

const char *path = "limited_reader.tmp";

FILE *file_with(const char *text, bool unbuffered = false) {
  FILE *w = fopen(path, "w");
  fputs(text, w);
  fclose(w);
  FILE *f = fopen(path, "r");
  if (unbuffered) setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

void limits_and_counts() {
  FILE *f = file_with("12345 678");
  set_input_limit(f, 3);
  KT_CHECK_EQ(limited_getc(f), '1');
  KT_CHECK_EQ(limited_getc(f), '2');
  KT_CHECK_EQ(limited_getc(f), '3');
  KT_CHECK_EQ(limited_getc(f), EOF);  // the limit
  KT_CHECK_EQ(consumed_count(f), 3);
  limited_unget(f);  // nothing to give back after the limit
  KT_CHECK_EQ(consumed_count(f), 3);
  set_input_limit(f, 0);
  KT_CHECK_EQ(limited_getc(f), '4');
  limited_unget(f);
  KT_CHECK_EQ(consumed_count(f), 0);
  KT_CHECK_EQ(getc(f), '4');  // the stream continues where the reader stopped
  fclose(f);
}

void scanners_through_a_stream() {
  FILE *f = file_with("  -0x1fz 3.25e2, 1e99999 7");
  int err = 0;
  set_input_limit(f, 0);
  KT_CHECK_EQ((long)scan_integer(f, 0, false, 0x8000000000000000ull, err), -31);
  KT_CHECK_EQ(consumed_count(f), 7);
  KT_CHECK_EQ(getc(f), 'z');  // the terminator was given back
  set_input_limit(f, 0);
  KT_CHECK(scan_float(f, 1, false, err) == 325.0L && err == 0);
  KT_CHECK_EQ(getc(f), ',');
  set_input_limit(f, 0);
  KT_CHECK(scan_float(f, 1, false, err) == __builtin_infl() && err == ERANGE);
  err = 0;
  // A field width of 2 stops inside the number.
  set_input_limit(f, 2);
  KT_CHECK(scan_float(f, 1, false, err) == 7.0L);
  KT_CHECK_EQ(consumed_count(f), 2);
  set_input_limit(f, 0);
  KT_CHECK_EQ(limited_getc(f), EOF);
  fclose(f);
}

void across_refills() {
  // More digits than one buffer holds: the count stays right across refills.
  static char text[3000];
  int n = 0;
  text[n++] = '1';
  text[n++] = '.';
  while (n < 2500) text[n++] = '0';
  text[n++] = '1';
  text[n++] = 'x';
  text[n] = 0;
  FILE *f = file_with(text);
  int err = 0;
  set_input_limit(f, 0);
  long double v = scan_float(f, 1, false, err);
  KT_CHECK(v == 1.0L);
  KT_CHECK_EQ(consumed_count(f), n - 1);
  KT_CHECK_EQ(getc(f), 'x');
  fclose(f);
}

void unbuffered_pushback() {
  FILE *f = file_with("42;", true);
  int err = 0;
  set_input_limit(f, 0);
  KT_CHECK_EQ((long)scan_integer(f, 10, false, ~0ull, err), 42);
  KT_CHECK_EQ(consumed_count(f), 2);
  KT_CHECK_EQ(getc(f), ';');
  fclose(f);
  remove(path);
}

}  // namespace

int main() {
  limits_and_counts();
  scanners_through_a_stream();
  across_refills();
  unbuffered_pushback();
  return kt_finish();
}
