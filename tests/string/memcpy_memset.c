/* memcpy, memmove and memset write exactly the bytes asked for: every length from 0 to 200 at
 * every alignment of both pointers, with guard bytes around the destination; then longer blocks
 * through the 64-byte loops (and the cache-block zeroing of memset), overlapping moves in both
 * directions, and the small relatives (mempcpy, bcopy, bzero, explicit_bzero). */
#define _GNU_SOURCE
#include <string.h>
#include <strings.h>

#include "ktest.h"
#include "library_calls.h"

/* Checks the block functions mostly against a second buffer that holds the expected result byte
   for byte. The sweeps prepare dst_area, write the wanted contents into expect with plain loops,
   call the function and compare a range that takes in the surroundings, so both a wrong byte and a
   write outside the block show up. Failures are counted in bad, reported with length and offsets,
   and turned into one KT_CHECK at the end. The three areas are shared, but each test first fills
   what it uses, so the order of the tests is free. */
#define GUARD 0xa5
/* The largest case needs 64 + 100 + 10000 = 10164 bytes, which leaves 2124 bytes of guard behind
   it. */
#define AREA 12288

static unsigned char src_area[AREA] __attribute__((aligned(64)));
static unsigned char dst_area[AREA] __attribute__((aligned(64)));
static unsigned char expect[AREA] __attribute__((aligned(64)));

static void fill_pattern(unsigned char *p, unsigned long n, unsigned seed) {
  unsigned long i;
  /* The i >> 8 term matters because i * 131 repeats every 256 bytes modulo 256. With seed 3, p[0]
     is 22 and p[256] is 23, so a block copied from 256 bytes away is noticed. */
  for (i = 0; i < n; i++) p[i] = (unsigned char)(i * 131 + seed * 7 + (i >> 8) + 1);
}

/* The whole destination area equals the expectation: the copy and the untouched guards. */
static int area_matches(void) {
  unsigned long i;
  for (i = 0; i < AREA; i++)
    if (dst_area[i] != expect[i]) return 0;
  return 1;
}

static int small_area_matches(unsigned long from, unsigned long to) {
  unsigned long i;
  for (i = from; i < to; i++)
    if (dst_area[i] != expect[i]) return 0;
  return 1;
}

static void report_case(const char *what, unsigned long n, unsigned da, unsigned sa) {
  kt_write(2, what);
  kt_write(2, ": n=");
  kt_write_long(2, (long)n);
  kt_write(2, " dst+");
  kt_write_long(2, da);
  kt_write(2, " src+");
  kt_write_long(2, sa);
  kt_write(2, "\n");
}

/* Offsets: 64 bytes of guard before every destination. */
static void memcpy_every_small_case(void) {
  unsigned long n;
  unsigned da, sa;
  int bad = 0;
  fill_pattern(src_area, 512, 3);
  /* The limit is tested once per length, so a single length can still report more than five cases. */
  for (n = 0; n <= 200 && bad < 5; n++)
    for (da = 0; da < 16; da++)
      for (sa = 0; sa < 16; sa++) {
        unsigned char *d = dst_area + 64 + da;
        void *r;
        /* 344 bytes: 64 of guard, up to 15 of offset, up to 200 of data and at least 65 of guard
           behind. */
        memset(dst_area, GUARD, 64 + 16 + 200 + 64);
        {
          unsigned long i;
          for (i = 0; i < 64 + 16 + 200 + 64; i++) expect[i] = GUARD;
          for (i = 0; i < n; i++) expect[64 + da + i] = src_area[sa + i];
        }
        r = memcpy(d, src_area + sa, n);
        if (r != d || !small_area_matches(0, 64 + 16 + 200 + 64)) {
          report_case("memcpy", n, da, sa);
          bad++;
        }
        /* Without a fresh fill, the bytes left by memcpy would satisfy the check even if memmove
           did nothing. */
        memset(dst_area, GUARD, 64 + 16 + 200 + 64);
        r = memmove(d, src_area + sa, n);
        if (r != d || !small_area_matches(0, 64 + 16 + 200 + 64)) {
          report_case("memmove", n, da, sa);
          bad++;
        }
      }
  KT_CHECK(bad == 0);
}

static void memset_every_small_case(void) {
  /* memset uses the low byte of its int argument, so 0x180 must store 0x80. */
  static const int values[] = {0, 0x5a, 0xff, 0x180};
  unsigned long n;
  unsigned da, v;
  int bad = 0;
  for (v = 0; v < 4; v++)
    for (n = 0; n <= 200; n++)
      for (da = 0; da < 16; da++) {
        unsigned char *d = dst_area + 64 + da;
        unsigned long i;
        memset(dst_area, GUARD, 64 + 16 + 200 + 64);
        for (i = 0; i < 64 + 16 + 200 + 64; i++) expect[i] = GUARD;
        for (i = 0; i < n; i++) expect[64 + da + i] = (unsigned char)values[v];
        if (memset(d, values[v], n) != d || !small_area_matches(0, 64 + 16 + 200 + 64)) {
          /* The src+ field shows the fill value here, as memset has no source. */
          report_case("memset", n, da, (unsigned)values[v]);
          bad++;
        }
      }
  KT_CHECK(bad == 0);
}

/* Lengths around every loop and class boundary of the long paths, and long enough for whole
 * cache blocks of any size up to 2 KiB, at a few alignments. */
static const unsigned long long_lengths[] = {201, 255, 256, 257, 300, 511, 512, 513, 1000, 1023, 1024,
                                              1025, 2047, 2048, 2049, 3000, 4095, 4096, 4097, 5555, 8192,
                                              10000};
#define NLONG (sizeof long_lengths / sizeof long_lengths[0])

static void long_blocks(void) {
  static const unsigned offsets[] = {0, 1, 7, 8, 15, 16, 33, 63, 64, 100};
  unsigned li, di, si, v;
  int bad = 0;
  fill_pattern(src_area, AREA, 11);
  for (li = 0; li < NLONG; li++)
    for (di = 0; di < 10; di++)
      for (si = 0; si < 10; si += 3) {
        unsigned long n = long_lengths[li], i;
        unsigned da = offsets[di], sa = offsets[si];
        unsigned char *d = dst_area + 64 + da;
        memset(dst_area, GUARD, AREA);
        for (i = 0; i < AREA; i++) expect[i] = GUARD;
        for (i = 0; i < n; i++) expect[64 + da + i] = src_area[sa + i];
        if (memcpy(d, src_area + sa, n) != d || !area_matches()) {
          report_case("memcpy long", n, da, sa);
          bad++;
        }
        memset(dst_area, GUARD, AREA);
        if (memmove(d, src_area + sa, n) != d || !area_matches()) {
          report_case("memmove long", n, da, sa);
          bad++;
        }
        for (v = 0; v < 2; v++) {
          int c = v ? 0x3c : 0;
          memset(dst_area, GUARD, AREA);
          /* expect still holds the guard bytes from above, so only the block itself is rewritten
             for each fill value. */
          for (i = 0; i < n; i++) expect[64 + da + i] = (unsigned char)c;
          if (memset(d, c, n) != d || !area_matches()) {
            report_case(c ? "memset long" : "memset zero long", n, da, sa);
            bad++;
          }
        }
      }
  KT_CHECK(bad == 0);
}

/* Overlapping moves: distances 1..16 and some longer ones, both directions, lengths across the
 * small classes and the long loops, equal and unequal alignment modulo 8. */
static void overlapping_moves(void) {
  static const unsigned long lengths[] = {1, 2, 3, 5, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 96, 97, 127,
                                          128, 129, 143, 144, 200, 255, 256, 1000, 4097};
  static const unsigned long far[] = {24, 31, 64, 65, 100, 129, 1000};
  unsigned li, start, dir;
  unsigned long dist;
  int bad = 0;
  for (li = 0; li < sizeof lengths / sizeof lengths[0]; li++)
    for (dist = 1; dist <= 16 + 7; dist++)
      for (start = 0; start < 8; start += 3)
        for (dir = 0; dir < 2; dir++) {
          unsigned long n = lengths[li], i;
          /* Values 17 to 23 stand for the entries of far, so dist 20 means a distance of far[3] =
             65. */
          unsigned long d_dist = dist <= 16 ? dist : far[dist - 17];
          /* dir 0 moves down and dir 1 up. With start 3 and distance 5, the block goes from offset
             72 to 67, or from 67 to 72. */
          unsigned long src_off = 64 + start + (dir ? 0 : d_dist), dst_off = dir ? src_off + d_dist : src_off - d_dist;
          /* The largest sum here is 64 + 6 + 1000 + 4097 + 64 = 5231, so the present tables skip
             nothing; the test keeps longer entries inside the area. */
          if (src_off + n + 64 > AREA || dst_off + n + 64 > AREA) continue;
          fill_pattern(dst_area, AREA, (unsigned)(n + dist));
          for (i = 0; i < AREA; i++) expect[i] = dst_area[i];
          /* Reads the area before the move and writes to a separate one, so overlap cannot spoil
             the expectation. */
          for (i = 0; i < n; i++) expect[dst_off + i] = dst_area[src_off + i];
          if (memmove(dst_area + dst_off, dst_area + src_off, n) != dst_area + dst_off || !area_matches()) {
            report_case(dir ? "memmove up" : "memmove down", n, (unsigned)dst_off, (unsigned)src_off);
            bad++;
          }
          /* bcopy is memmove with the source first. */
          fill_pattern(dst_area, AREA, (unsigned)(n + dist));
          bcopy(dst_area + src_off, dst_area + dst_off, n);
          if (!area_matches()) {
            report_case("bcopy", n, (unsigned)dst_off, (unsigned)src_off);
            bad++;
          }
        }
  /* The same block onto itself. */
  fill_pattern(dst_area, AREA, 5);
  for (dist = 0; dist < AREA; dist++) expect[dist] = dst_area[dist];
  KT_CHECK(memmove(dst_area + 100, dst_area + 100, 3000) == dst_area + 100);
  KT_CHECK(area_matches());
  KT_CHECK(bad == 0);
}

static void small_relatives(void) {
  unsigned long i;
  fill_pattern(src_area, 300, 9);
  memset(dst_area, GUARD, 400);
  KT_CHECK((unsigned char *)mempcpy(dst_area + 3, src_area, 250) == dst_area + 253);
  KT_CHECK(memcmp(dst_area + 3, src_area, 250) == 0);
  KT_CHECK(dst_area[2] == GUARD && dst_area[253] == GUARD);
  bzero(dst_area + 10, 100);
  for (i = 10; i < 110; i++) KT_CHECK_EQ(dst_area[i], 0);
  /* These neighbours hold copied pattern bytes: src_area[6] is 82 and src_area[107] is 1, neither
     of them zero. */
  KT_CHECK(dst_area[9] != 0 && dst_area[110] != 0);
  memset(dst_area, 0x77, 64);
  explicit_bzero(dst_area + 1, 62);
  KT_CHECK(dst_area[0] == 0x77 && dst_area[63] == 0x77);
  for (i = 1; i < 63; i++) KT_CHECK_EQ(dst_area[i], 0);
  bzero(dst_area, 0);
  explicit_bzero(dst_area, 0);
  KT_CHECK(dst_area[0] == 0x77);
}

int main(void) {
  memcpy_every_small_case();
  memset_every_small_case();
  long_blocks();
  overlapping_moves();
  small_relatives();
  return kt_finish();
}
