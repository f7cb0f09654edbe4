/* Allocator workloads, one per run: the program is started once per workload (its name is the
 * first argument) so that each peak memory figure belongs to one workload alone.
 *
 * Prints "name<TAB>picoseconds-per-op" and "peak<TAB>name<TAB>KiB": the growth of the peak
 * resident set (VmHWM) over the resident set at start (VmRSS), both from /proc/self/status. Under
 * an emulator these are the emulator's own figures, which include its bookkeeping for every guest
 * mapping ever made. With a second argument "guest" the program instead samples, every few hundred
 * operations, the resident pages of the guest's own anonymous mappings (listed by /proc/self/maps,
 * counted with mincore) and prints their peak as "guest<TAB>name<TAB>KiB"; the time of such a run
 * is not reported. */
#include <stdlib.h>

#include "bench.h"

static unsigned long status_field(const char *key) {
  static char buf[4096];
  long fd = syscall(SYS_openat, -100, "/proc/self/status", 0), n;
  if (fd < 0) return 0;
  n = syscall(SYS_read, fd, buf, sizeof buf - 1);
  syscall(SYS_close, fd);
  if (n <= 0) return 0;
  buf[n] = 0;
  unsigned long klen = bench_strlen(key);
  for (char *p = buf; *p; p++) {
    if ((p == buf || p[-1] == '\n')) {
      unsigned long i = 0;
      while (i < klen && p[i] == key[i]) i++;
      if (i == klen) {
        unsigned long v = 0;
        for (p += klen; *p == ' ' || *p == '\t'; p++) {}
        for (; *p >= '0' && *p <= '9'; p++) v = v * 10 + (unsigned long)(*p - '0');
        return v;
      }
    }
  }
  return 0;
}

/* ---- Sampling the guest's anonymous resident memory ---- */

static int sampling;
static unsigned long guest_peak_pages;

static unsigned long parse_hex(const char **p) {
  unsigned long v = 0;
  for (;; (*p)++) {
    char c = **p;
    if (c >= '0' && c <= '9') v = v * 16 + (unsigned long)(c - '0');
    else if (c >= 'a' && c <= 'f') v = v * 16 + (unsigned long)(c - 'a' + 10);
    else return v;
  }
}

static void sample_guest(void) {
  static char maps[1 << 16];
  static unsigned char vec[1 << 16];
  long fd = syscall(SYS_openat, -100, "/proc/self/maps", 0), n = 0, r;
  if (fd < 0) return;
  while (n < (long)sizeof maps - 1 && (r = syscall(SYS_read, fd, maps + n, sizeof maps - 1 - n)) > 0) n += r;
  syscall(SYS_close, fd);
  maps[n] = 0;
  unsigned long pages = 0;
  for (const char *p = maps; *p;) {
    unsigned long start = parse_hex(&p);
    p++;
    unsigned long end = parse_hex(&p);
    /* fields: perms offset dev inode [path] */
    int field = 0;
    const char *path = 0;
    for (; *p && *p != '\n'; p++)
      if (*p == ' ' && p[1] != ' ' && p[1] != '\n' && ++field == 5) path = p + 1;
    if (*p) p++;
    /* anonymous memory only: no path, or the program break */
    if (path && !(path[0] == '[' && path[1] == 'h')) continue;
    for (unsigned long a = start; a < end;) {
      unsigned long chunk = (end - a) / 4096;
      if (chunk > sizeof vec) chunk = sizeof vec;
      if (syscall(SYS_mincore, a, chunk * 4096, vec) == 0)
        for (unsigned long i = 0; i < chunk; i++) pages += vec[i] & 1;
      a += chunk * 4096;
    }
  }
  if (pages > guest_peak_pages) guest_peak_pages = pages;
}

#define SAMPLE(i) \
  do { \
    if (sampling && (i) % 256 == 0) sample_guest(); \
  } while (0)


static int streq(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

/* Batches of 64 blocks of one size: allocate all, write each, free all. */
static void fixed_size(const char *name, unsigned long size) {
  enum { batch = 64, rounds = 12000 };
  static char *blocks[batch];
  unsigned long t0 = bench_now_ns();
  for (int r = 0; r < rounds; r++) {
    for (int i = 0; i < batch; i++) {
      blocks[i] = malloc(size);
      blocks[i][0] = (char)i;
    }
    BENCH_CLOBBER();
    SAMPLE(r);
    for (int i = 0; i < batch; i++) free(blocks[i]);
  }
  bench_report(name, bench_now_ns() - t0, (unsigned long)batch * rounds);
}

/* One block allocated and freed again at once. */
static void pair_loop(const char *name, unsigned long size) {
  enum { rounds = 500000 };
  unsigned long t0 = bench_now_ns();
  for (int r = 0; r < rounds; r++) {
    char *p = malloc(size);
    p[0] = 1;
    BENCH_KEEP(p);
    SAMPLE(r);
    free(p);
  }
  bench_report(name, bench_now_ns() - t0, rounds);
}

/* 10,000 live blocks of 1..4096 bytes; each step frees a random one and allocates a new one. */
static void random_working_set(void) {
  enum { live = 10000, steps = 400000 };
  static char *blocks[live];
  for (int i = 0; i < live; i++) {
    blocks[i] = malloc(1 + bench_random() % 4096);
    blocks[i][0] = 1;
  }
  unsigned long t0 = bench_now_ns();
  for (int s = 0; s < steps; s++) {
    unsigned long r = bench_random();
    unsigned i = (unsigned)(r % live);
    free(blocks[i]);
    blocks[i] = malloc(1 + (r >> 20) % 4096);
    blocks[i][0] = 1;
    SAMPLE(s);
  }
  bench_report("random_1_4096_ws10000", bench_now_ns() - t0, steps);
  for (int i = 0; i < live; i++) free(blocks[i]);
}

/* One buffer grown to 64 MiB in steps of 256 bytes, its last byte written each time. */
static void realloc_growth(void) {
  unsigned long limit = 64ul << 20, n = 0;
  char *p = 0;
  unsigned long t0 = bench_now_ns(), steps = 0;
  while (n < limit) {
    n += 256;
    p = realloc(p, n);
    p[n - 1] = 1;
    steps++;
    SAMPLE(steps);
  }
  bench_report("realloc_growth_64MiB", bench_now_ns() - t0, steps);
  free(p);
}

/* One buffer grown to 16 MiB in steps of 4 KiB, its last byte written each time, then freed; four
 * times over. */
static void realloc_growth_4k(void) {
  unsigned long limit = 16ul << 20, steps = 0;
  unsigned long t0 = bench_now_ns();
  for (int round = 0; round < 4; round++) {
    char *p = 0;
    for (unsigned long n = 4096; n <= limit; n += 4096) {
      p = realloc(p, n);
      p[n - 1] = 1;
      steps++;
      SAMPLE(steps);
    }
    free(p);
  }
  bench_report("realloc_growth_4K_steps_16MiB_x4", bench_now_ns() - t0, steps);
}

/* Blocks of 132 KiB to 1 MiB, eight live at a time, one byte per 4096 written. */
static void large_blocks(void) {
  enum { live = 8, steps = 6000 };
  static char *blocks[live];
  static unsigned long sizes[live];
  unsigned long t0 = bench_now_ns();
  for (int s = 0; s < steps; s++) {
    unsigned i = (unsigned)(s % live);
    free(blocks[i]);
    sizes[i] = 135168 + bench_random() % (1 << 20);
    blocks[i] = malloc(sizes[i]);
    for (unsigned long k = 0; k < sizes[i]; k += 4096) blocks[i][k] = 1;
    SAMPLE(s);
  }
  bench_report("large_132K_1M", bench_now_ns() - t0, steps);
  for (int i = 0; i < live; i++) free(blocks[i]);
}

int main(int argc, char **argv) {
  unsigned long start_rss = status_field("VmRSS:");
  const char *w = argc > 1 ? argv[1] : "";
  sampling = argc > 2 && streq(argv[2], "guest");
  if (streq(w, "fixed16")) fixed_size("fixed_16_batch64", 16);
  else if (streq(w, "fixed64")) fixed_size("fixed_64_batch64", 64);
  else if (streq(w, "fixed256")) fixed_size("fixed_256_batch64", 256);
  else if (streq(w, "fixed1024")) fixed_size("fixed_1024_batch64", 1024);
  else if (streq(w, "pair16")) pair_loop("pair_16", 16);
  else if (streq(w, "pair1024")) pair_loop("pair_1024", 1024);
  else if (streq(w, "random")) random_working_set();
  else if (streq(w, "realloc")) realloc_growth();
  else if (streq(w, "realloc4k")) realloc_growth_4k();
  else if (streq(w, "large")) large_blocks();
  else {
    bench_puts("workloads: fixed16 fixed64 fixed256 fixed1024 pair16 pair1024 random realloc realloc4k large\n");
    return 2;
  }
  if (sampling) {
    sample_guest();
    bench_puts("guest\t");
    bench_puts(w);
    bench_puts("\t");
    bench_put_ulong(guest_peak_pages * 4);
    bench_puts("\n");
    return 0;
  }
  unsigned long peak = status_field("VmHWM:");
  bench_puts("peak\t");
  bench_puts(w);
  bench_puts("\t");
  bench_put_ulong(peak > start_rss ? peak - start_rss : 0);
  bench_puts("\n");
  return 0;
}
