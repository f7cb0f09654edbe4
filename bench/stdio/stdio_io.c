/* Standard I/O throughput: byte loops with getc/putc over 64 MiB, fgets over a 100 MiB file of
 * short lines, and fread/fwrite in 4 KiB and 1 MiB blocks over 64 MiB. Built against kest and
 * against the peer from this one source.
 *   stdio_io            every benchmark, timed
 *   stdio_io JOB        one job only, untimed (for counting its system calls): putc getc fgets
 *                       fwrite4k fread4k fwrite1m fread1m fwrite16 fputs
 * fwrite16 writes 16-byte records and fputs 16-byte lines, 1 Mi of each (16 MiB). */
#include <stdio.h>

#include "bench.h"

#define BYTES (64UL << 20)
#define LINE_BYTES (100UL << 20)
#define RECORDS (1UL << 20)

static char path[64], lines_path[64];
static char block[1 << 20];

static void make_paths(void) {
  long pid = syscall(SYS_getpid);
  char d[24], *p = path, *q = lines_path;
  const char *s;
  int n = 0;
  for (s = "/tmp/kest-bench-stdio-"; *s; s++) *p++ = *q++ = *s;
  do d[n++] = (char)('0' + pid % 10); while (pid /= 10);
  while (n) *p++ = *q++ = d[--n];
  *p = 0;
  *q++ = '-';
  *q++ = 'l';
  *q = 0;
}

static int eq(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

static unsigned long job_putc(void) {
  FILE *f = fopen(path, "w");
  unsigned long i;
  for (i = 0; i < BYTES; i++) putc((int)(i & 127), f);
  fclose(f);
  return BYTES;
}

static unsigned long job_getc(void) {
  FILE *f = fopen(path, "r");
  unsigned long n = 0, sum = 0;
  int c;
  while ((c = getc(f)) != EOF) sum += (unsigned)c, n++;
  BENCH_KEEP(sum);
  fclose(f);
  return n;
}

/* Lines of 8 to 38 bytes. */
static void make_lines(void) {
  FILE *f = fopen(lines_path, "w");
  unsigned long written = 0, k = 0;
  char line[64];
  while (written < LINE_BYTES) {
    int len = 8 + (int)(k * 7 % 31), i;
    for (i = 0; i < len - 1; i++) line[i] = (char)('a' + (k + i) % 26);
    line[len - 1] = '\n';
    fwrite(line, 1, (size_t)len, f);
    written += (unsigned long)len;
    k++;
  }
  fclose(f);
}

static unsigned long job_fgets(void) {
  FILE *f = fopen(lines_path, "r");
  char line[128];
  unsigned long n = 0;
  while (fgets(line, sizeof line, f)) n++;
  fclose(f);
  return n;
}

static unsigned long job_fwrite(unsigned long size) {
  FILE *f = fopen(path, "w");
  unsigned long done;
  for (done = 0; done < BYTES; done += size) fwrite(block, 1, size, f);
  fclose(f);
  return BYTES / size;
}

static unsigned long job_fread(unsigned long size) {
  FILE *f = fopen(path, "r");
  unsigned long n = 0;
  while (fread(block, 1, size, f) == size) n++;
  fclose(f);
  return n;
}

static unsigned long job_fwrite16(void) {
  FILE *f = fopen(path, "w");
  static const char record[16] = "record 0123456\n";
  unsigned long i;
  for (i = 0; i < RECORDS; i++) fwrite(record, 1, 16, f);
  fclose(f);
  return RECORDS;
}

static unsigned long job_fputs(void) {
  FILE *f = fopen(path, "w");
  unsigned long i;
  for (i = 0; i < RECORDS; i++) fputs("line 0123456789\n", f);
  fclose(f);
  return RECORDS;
}

static unsigned long run(const char *job) {
  if (eq(job, "putc")) return job_putc();
  if (eq(job, "getc")) return job_getc();
  if (eq(job, "fgets")) return job_fgets();
  if (eq(job, "fwrite4k")) return job_fwrite(4096);
  if (eq(job, "fread4k")) return job_fread(4096);
  if (eq(job, "fwrite1m")) return job_fwrite(1 << 20);
  if (eq(job, "fread1m")) return job_fread(1 << 20);
  if (eq(job, "fwrite16")) return job_fwrite16();
  if (eq(job, "fputs")) return job_fputs();
  return 0;
}

static void timed(const char *name, const char *job) {
  unsigned long t = bench_now_ns(), ops = run(job);
  bench_report(name, bench_now_ns() - t, ops);
}

int main(int argc, char **argv) {
  make_paths();
  if (argc > 1) {
    /* one job: set up what it reads, then run it alone */
    if (eq(argv[1], "getc") || eq(argv[1], "fread4k") || eq(argv[1], "fread1m")) job_fwrite(1 << 20);
    if (eq(argv[1], "fgets")) make_lines();
    syscall(SYS_write, 2, "--- job\n", 8);
    run(argv[1]);
    syscall(SYS_unlinkat, -100, path, 0);
    syscall(SYS_unlinkat, -100, lines_path, 0);
    return 0;
  }
  timed("putc per byte (64 MiB)", "putc");
  timed("getc per byte (64 MiB)", "getc");
  timed("fwrite 4 KiB block", "fwrite4k");
  timed("fread 4 KiB block", "fread4k");
  timed("fwrite 1 MiB block", "fwrite1m");
  timed("fread 1 MiB block", "fread1m");
  timed("fwrite 16-byte record", "fwrite16");
  timed("fputs 16-byte line", "fputs");
  make_lines();
  timed("fgets per line (100 MiB, short lines)", "fgets");
  syscall(SYS_unlinkat, -100, path, 0);
  syscall(SYS_unlinkat, -100, lines_path, 0);
  return 0;
}
