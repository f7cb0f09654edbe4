/* Arbitrary formats and inputs never crash the scanf engines or write outside the destinations:
 * random formats drawn from the conversion alphabet, random inputs, every destination a guarded
 * buffer large enough for the input, for sscanf and swscanf. */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "ktest.h"

#define SLOTS 10
#define SLOT_SIZE 512
#define GUARD 64

static unsigned long long state = 7;
static unsigned rnd(unsigned n) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return (unsigned)((state >> 33) % n);
}

static unsigned char arena[SLOTS][SLOT_SIZE + GUARD];

static int guards_intact(void) {
  for (int i = 0; i < SLOTS; i++)
    for (int k = 0; k < GUARD; k++)
      if (arena[i][SLOT_SIZE + k] != 0x5a) return 0;
  return 1;
}

int main(void) {
  static const char fmt_alphabet[] = "%%%%%*$123456789mhlLjztdiouxXaefgAEFGscSCpn[]^- a\t";
  static const char in_alphabet[] = " 0123456789abcdefxX.+-eEinfINFpP[]()\t\xc3\xa9\xe2\x82\xac%";
  memset(arena, 0x5a, sizeof arena);
  for (int iter = 0; iter < 20000; iter++) {
    char fmt[16], in[48];
    wchar_t wfmt[16], win[48];
    int fl = 1 + (int)rnd(14), il = (int)rnd(47);
    for (int k = 0; k < fl; k++) fmt[k] = fmt_alphabet[rnd(sizeof fmt_alphabet - 1)];
    fmt[fl] = 0;
    for (int k = 0; k < il; k++) in[k] = in_alphabet[rnd(sizeof in_alphabet - 1)];
    in[il] = 0;
    for (int k = 0; k <= fl; k++) wfmt[k] = (unsigned char)fmt[k];
    /* The wide input: ASCII as it is, the other bytes as characters beyond Latin-1. */
    for (int k = 0; k <= il; k++) win[k] = (unsigned char)in[k] < 128 ? (unsigned char)in[k] : 0x20ac;
    for (int i = 0; i < SLOTS; i++) memset(arena[i], 0, SLOT_SIZE);
    void *p[SLOTS];
    for (int i = 0; i < SLOTS; i++) p[i] = arena[i];
    int r = sscanf(in, fmt, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    KT_CHECK(r >= -1 && r <= SLOTS);
    for (int i = 0; i < SLOTS; i++) memset(arena[i], 0, SLOT_SIZE);
    r = swscanf(win, wfmt, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    KT_CHECK(r >= -1 && r <= SLOTS);
    if (!guards_intact()) {
      KT_CHECK(!"a destination's guard was overwritten");
      kt_write(2, fmt);
      kt_write(2, "\n");
      break;
    }
  }
  return kt_finish();
}
