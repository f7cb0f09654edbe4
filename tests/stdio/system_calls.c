/* Driven by system_calls.sh, which counts the system calls of each mode under the emulator's
 * system-call trace: one byte of stdin is one read of a whole buffer, a large fread is one
 * readv that also refills the buffer, a large fwrite one writev, stderr one writev per call. */
#include <stdio.h>

#include "ktest.h"

static char block[100000];

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  FILE *f;
  if (kt_streq(mode, "stdin")) return getchar() == EOF;
  if (kt_streq(mode, "fread")) {
    f = fopen(argv[2], "r");
    if (fread(block, 1, 3, f) != 3) return 1; /* one readv: 2 bytes here, 1024 into the buffer */
    if (fread(block, 1, sizeof block, f) != sizeof block) return 1; /* the buffer, then one readv */
    return 0;
  }
  if (kt_streq(mode, "fwrite")) {
    f = fopen(argv[2], "w");
    fwrite("head", 1, 4, f);                /* buffered */
    fwrite(block, 1, sizeof block, f);      /* one writev with the pending bytes */
    fwrite("tail", 1, 4, f);                /* buffered */
    return fclose(f) != 0;                  /* one more writev */
  }
  if (kt_streq(mode, "stderr")) {
    fputs("one ", stderr);
    fputs("two ", stderr);
    fputs("three\n", stderr);
    return 0;
  }
  return 2;
}
