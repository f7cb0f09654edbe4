/* The rest of the library with many threads at once: every line several threads write to one
 * stream arrives whole, flockfile makes a group of writes indivisible, a stream a thread leaves
 * locked stays locked, and blocks allocated and freed from several threads keep their contents. */
// test: vm
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>

#include "thread_test.h"

#define WRITERS 4
#define LINES 5000

static FILE *out;

static void *write_lines(void *arg) {
  long me = (long)arg;
  char line[64];
  for (int i = 0; i < LINES; i++) {
    /* "w<me> <i> <checksum>\n", built by hand: no printf needed. */
    int n = 0;
    line[n++] = 'w';
    line[n++] = (char)('0' + me);
    line[n++] = ' ';
    char digits[12];
    int d = 0, v = i;
    do digits[d++] = (char)('0' + v % 10);
    while (v /= 10);
    while (d) line[n++] = digits[--d];
    line[n++] = ' ';
    line[n++] = (char)('a' + (me * 7 + i) % 26);
    line[n++] = '\n';
    line[n] = 0;
    if (i % 3 == 0) {
      fputs(line, out);
    } else if (i % 3 == 1) {
      fwrite(line, 1, (size_t)n, out);
    } else {
      /* One line in pieces, indivisible through flockfile. */
      flockfile(out);
      for (int k = 0; k < n; k++) putc_unlocked(line[k], out);
      funlockfile(out);
    }
  }
  return 0;
}

static void whole_lines(void) {
  /* One file per process: the dynamic and static builds may run at the same time. */
  char path[40] = "/tmp/kest-lines-";
  int n = 16;
  char digits[12];
  int d = 0;
  long pid = syscall(SYS_getpid);
  do digits[d++] = (char)('0' + pid % 10);
  while (pid /= 10);
  while (d) path[n++] = digits[--d];
  path[n] = 0;
  out = fopen(path, "w+");
  KT_CHECK(out != 0);
  if (!out) return;
  setvbuf(out, 0, _IOFBF, 256); /* small buffer: many flushes while others write */
  pthread_t t[WRITERS];
  for (long i = 0; i < WRITERS; i++) t[i] = tt_start(write_lines, (void *)i);
  for (int i = 0; i < WRITERS; i++) tt_join(t[i]);
  KT_CHECK_EQ(fflush(out), 0);
  rewind(out);
  int next[WRITERS] = {0}, bad = 0, lines = 0;
  char buf[128];
  while (fgets(buf, sizeof buf, out)) {
    lines++;
    int me = buf[1] - '0', i = 0, k = 3;
    if (buf[0] != 'w' || me < 0 || me >= WRITERS) {
      bad++;
      continue;
    }
    while (buf[k] >= '0' && buf[k] <= '9') i = i * 10 + (buf[k++] - '0');
    /* Each writer's lines come in its own order, each one intact. */
    if (i != next[me] || buf[k] != ' ' || buf[k + 1] != (char)('a' + (me * 7 + i) % 26) || buf[k + 2] != '\n' ||
        buf[k + 3] != 0)
      bad++;
    next[me] = i + 1;
  }
  KT_CHECK_EQ(lines, WRITERS * LINES);
  KT_CHECK_EQ(bad, 0);
  fclose(out);
  remove(path);
}

/* A thread that ends holding a stream's lock leaves it locked for good. */
static void *lock_and_leave(void *arg) {
  flockfile(arg);
  return 0;
}

static void *try_lock(void *arg) { return (void *)(long)ftrylockfile(arg); }

static void orphaned_lock(void) {
  FILE *f = fopen("/dev/null", "w");
  KT_CHECK(f != 0);
  if (!f) return;
  tt_join(tt_start(lock_and_leave, f));
  KT_CHECK_EQ(ftrylockfile(f), -1);
  KT_CHECK_EQ((long)tt_join(tt_start(try_lock, f)), -1);
  /* Never closed: fclose, and exit's flush of every stream, would wait for the lock for ever. */
}

/* Blocks allocated and freed from several threads, handed between them. */
#define SLOTS 64
static void *volatile shared_blocks[SLOTS];
static volatile int damaged;

static void *churn(void *arg) {
  unsigned long seed = (unsigned long)arg * 2654435761UL + 1;
  for (int round = 0; round < 20000; round++) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    int slot = (int)((seed >> 33) % SLOTS);
    size_t size = 1 + (size_t)((seed >> 17) % 700);
    unsigned char *mine = malloc(size);
    if (!mine) {
      __atomic_fetch_add(&damaged, 1, __ATOMIC_RELAXED);
      continue;
    }
    for (size_t i = 0; i < size; i++) mine[i] = (unsigned char)(seed >> 9);
    /* Whatever another thread left in the slot is freed here. */
    free(__atomic_exchange_n(&shared_blocks[slot], mine, __ATOMIC_ACQ_REL));
  }
  return 0;
}

static void allocations(void) {
  pthread_t t[4];
  for (long i = 0; i < 4; i++) t[i] = tt_start(churn, (void *)(i + 1));
  for (int i = 0; i < 4; i++) tt_join(t[i]);
  for (int i = 0; i < SLOTS; i++) free(shared_blocks[i]);
  KT_CHECK_EQ(damaged, 0);
}

/* Each thread checks its own blocks' contents while others allocate and free. */
static void *own_blocks(void *arg) {
  long me = (long)arg;
  unsigned char *blocks[32] = {0};
  size_t sizes[32] = {0};
  long bad = 0;
  for (int round = 0; round < 4000; round++) {
    int k = round % 32;
    if (blocks[k]) {
      for (size_t i = 0; i < sizes[k]; i++) bad += blocks[k][i] != (unsigned char)(me + k);
      blocks[k] = realloc(blocks[k], sizes[k] * 2 + 1);
      if (!blocks[k]) return (void *)-1;
      for (size_t i = 0; i < sizes[k]; i++) bad += blocks[k][i] != (unsigned char)(me + k);
      free(blocks[k]);
    }
    sizes[k] = 1 + (size_t)((round * 37 + me * 11) % 2000);
    blocks[k] = malloc(sizes[k]);
    if (!blocks[k]) return (void *)-1;
    for (size_t i = 0; i < sizes[k]; i++) blocks[k][i] = (unsigned char)(me + k);
  }
  for (int k = 0; k < 32; k++) free(blocks[k]);
  return (void *)bad;
}

static void contents_kept(void) {
  pthread_t t[4];
  for (long i = 0; i < 4; i++) t[i] = tt_start(own_blocks, (void *)i);
  for (int i = 0; i < 4; i++) KT_CHECK_EQ((long)tt_join(t[i]), 0);
}

int main(void) {
  whole_lines();
  allocations();
  contents_kept();
  /* Last, and the process ends with _exit: the stream it leaves locked cannot be flushed. */
  orphaned_lock();
  _exit(kt_finish());
}
