/* One password hash of each costly scheme and one getpwnam in a large /etc/passwd, for kest and the
 * peer. argv[1] picks one job (sha512, bcrypt, md5, getpwnam; default all), so that the instruction
 * count of a whole run is that of the job. The peer's C library has no crypt: crypt is declared
 * weak, and where it is missing the hash jobs are skipped. */
#define _GNU_SOURCE
#include <pwd.h>
#include <stdlib.h>
#include <string.h>

#include "bench.h"

extern char *crypt(const char *, const char *) __attribute__((weak));

static int want(const char *job, const char *name) { return !job || !strcmp(job, name); }

static void hash_job(const char *name, const char *setting, int reps) {
  if (!crypt) return;
  unsigned long t0 = bench_now_ns();
  for (int i = 0; i < reps; i++) {
    char *r = crypt("correct horse battery staple", setting);
    BENCH_KEEP(r);
    if (!r || r[0] == '*') {
      bench_puts("crypt failed\n");
      _exit(1);
    }
  }
  bench_report(name, bench_now_ns() - t0, (unsigned long)reps);
}

int main(int argc, char **argv) {
  const char *job = argc > 1 && strcmp(argv[1], "all") ? argv[1] : 0;
  int reps = argc > 2 ? atoi(argv[2]) : 3;
  if (want(job, "sha512")) hash_job("crypt SHA-512, 5000 rounds", "$6$saltsaltsaltsalt$", reps);
  if (want(job, "bcrypt")) hash_job("crypt bcrypt, cost 8", "$2b$08$abcdefghijklmnopqrstuu", reps);
  if (want(job, "md5")) hash_job("crypt MD5", "$1$saltsalt$", reps);
  if (want(job, "getpwnam")) {
    const char *user = argc > 3 ? argv[3] : "user4999";
    unsigned long t0 = bench_now_ns();
    for (int i = 0; i < reps; i++) {
      struct passwd *p = getpwnam(user);
      BENCH_KEEP(p);
      if (!p) {
        bench_puts("getpwnam found nothing\n");
        _exit(1);
      }
    }
    bench_report("getpwnam, last of 5000 lines", bench_now_ns() - t0, (unsigned long)reps);
  }
  return 0;
}
