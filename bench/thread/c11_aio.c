/* C11 mutexes against the POSIX ones, aio_read against pread, setuid in a process with 1 and
 * with 16 threads, and a message-queue round trip. */
#define _GNU_SOURCE
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <mqueue.h>
#include <pthread.h>
#include <sched.h>
#include <threads.h>
#include <unistd.h>

#include "bench.h"

/* Runs paired measurements whose results are meant to be compared: two mutex interfaces over the
   same loop, two ways of reading the same file blocks, and one setuid loop at two thread counts. A
   table maps names to functions, and main runs either the one named by the argument or all but the
   empty entry. The lock loops share this counter as their protected work, and the two read
   benchmarks share one lazily created file. */
static volatile long counter;

static void mtx_uncontended(void) {
  mtx_t m;
  mtx_init(&m, mtx_plain);
  const unsigned long n = 2000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    mtx_lock(&m);
    counter++;
    mtx_unlock(&m);
  }
  bench_report("mtx_lock+mtx_unlock", bench_now_ns() - t0, n);
}

static void pthread_uncontended(void) {
  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  const unsigned long n = 2000000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    pthread_mutex_lock(&m);
    counter++;
    pthread_mutex_unlock(&m);
  }
  bench_report("pthread_mutex_lock+unlock", bench_now_ns() - t0, n);
}

#define BLOCKS 10000
#define BLOCK 4096
static char block[BLOCK];
static int data_fd = -1;

/* Creates the file on the first call and returns the cached descriptor afterwards, so whichever
   read benchmark comes first pays for the set-up, before its clock starts. */
static int data_file(void) {
  if (data_fd >= 0) return data_fd;
  char name[] = "/tmp/kest_bench_aio";
  data_fd = open(name, O_RDWR | O_CREAT | O_TRUNC, 0600);
  /* The open descriptor keeps the file's data alive after its name is gone, so nothing is left in
     /tmp at exit. */
  unlink(name);
  /* 4 MiB, read 10 times over in 10,000 block reads. */
  for (int i = 0; i < 1024; i++) write(data_fd, block, BLOCK);
  return data_fd;
}

static void pread_blocks(void) {
  int fd = data_file();
  bench_mark();
  unsigned long t0 = bench_now_ns();
  for (int i = 0; i < BLOCKS; i++) {
    /* The offset wraps after 1024 blocks: i = 1025 reads at 4096 again. */
    long r = pread(fd, block, BLOCK, (off_t)(i % 1024) * BLOCK);
    BENCH_KEEP(r);
  }
  bench_report("pread of a 4-KiB block", bench_now_ns() - t0, BLOCKS);
}

/* 10,000 requests, 16 in flight at a time. */
static void aio_blocks(void) {
  int fd = data_file();
  bench_mark();
  /* Requests in flight together need separate buffers, one per slot. */
  static char bufs[16][BLOCK];
  struct aiocb cbs[16] = {{0}};
  const struct aiocb *list[1];
  unsigned long t0 = bench_now_ns();
  /* The 16 extra turns drain the ring. Turns 0 to 15 only submit, turn 16 collects slot 0 and
     refills it with block 16, and turns 10000 to 10015 only collect. */
  for (int i = 0; i < BLOCKS + 16; i++) {
    struct aiocb *cb = &cbs[i % 16];
    if (i >= 16) {
      list[0] = cb;
      while (aio_error(cb) == EINPROGRESS) aio_suspend(list, 1, 0);
      /* A finished request's status is fetched once, and this must happen before its control block
         is reused below. */
      BENCH_KEEP(aio_return(cb));
    }
    if (i < BLOCKS) {
      cb->aio_fildes = fd;
      cb->aio_buf = bufs[i % 16];
      cb->aio_nbytes = BLOCK;
      cb->aio_offset = (off_t)(i % 1024) * BLOCK;
      cb->aio_sigevent.sigev_notify = SIGEV_NONE;
      aio_read(cb);
    }
  }
  bench_report("aio_read of a 4-KiB block (16 in flight)", bench_now_ns() - t0, BLOCKS);
}

/* Volatile, so the spinning threads reread it on each pass and notice the change. */
static volatile int stop;
static void *idle(void *arg) {
  (void)arg;
  while (!stop) sched_yield();
  return 0;
}

/* setuid to the current id is allowed without privilege and still changes every thread. */
static void setuid_with(int threads, const char *name) {
  pthread_t t[16];
  stop = 0;
  /* The calling thread counts as one, so 16 threads means 15 helpers. The array limits threads to
     17. */
  for (int i = 0; i < threads - 1; i++) pthread_create(&t[i], 0, idle, 0);
  uid_t me = getuid();
  const unsigned long n = threads > 1 ? 200 : 20000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) setuid(me);
  bench_report(name, bench_now_ns() - t0, n);
  /* Set only after the timed loop, which keeps the helpers alive through every setuid call. */
  stop = 1;
  for (int i = 0; i < threads - 1; i++) pthread_join(t[i], 0);
}

static void setuid_1(void) { setuid_with(1, "setuid, 1 thread"); }
static void setuid_16(void) { setuid_with(16, "setuid, 16 threads"); }

static void mq_round_trip(void) {
  /* At most 8 messages of up to 64 bytes. The receive buffer must be at least that message size,
     or mq_receive fails. */
  struct mq_attr attr = {0, 8, 64, 0, {0}};
  /* A queue left under this name would be opened with its old attributes, since attr counts only
     on creation. */
  mq_unlink("/kest_bench_mq");
  mqd_t q = mq_open("/kest_bench_mq", O_CREAT | O_RDWR, 0600, &attr);
  if (q < 0) return; /* no message queues here */
  mq_unlink("/kest_bench_mq");
  char buf[64];
  unsigned prio;
  const unsigned long n = 100000;
  unsigned long t0 = bench_now_ns();
  for (unsigned long i = 0; i < n; i++) {
    /* One thread sends and then receives, so the queue holds at most one message and neither call
       has to wait. The 5 bytes include the terminator. */
    mq_send(q, "ping", 5, 1);
    mq_receive(q, buf, sizeof buf, &prio);
  }
  bench_report("mq_send+mq_receive", bench_now_ns() - t0, n);
  mq_close(q);
}

/* Its address marks the entry that a run without arguments skips; asking for it by name gives a
   baseline. */
static void none(void) {}

static const struct {
  const char *name;
  void (*run)(void);
} benchmarks[] = {
    {"mtx", mtx_uncontended},  {"pthread", pthread_uncontended}, {"pread", pread_blocks},
    {"aio", aio_blocks},       {"setuid1", setuid_1},            {"setuid16", setuid_16},
    {"mq", mq_round_trip},     {"none", none},
};

static int same(const char *a, const char *b) {
  while (*a && *a == *b) a++, b++;
  return *a == *b;
}

int main(int argc, char **argv) {
  for (unsigned i = 0; i < sizeof benchmarks / sizeof benchmarks[0]; i++)
    if ((argc < 2 && benchmarks[i].run != none) || (argc >= 2 && same(argv[1], benchmarks[i].name)))
      benchmarks[i].run();
  BENCH_KEEP(counter);
  return 0;
}
