// test: vm
/* Asynchronous I/O on a real file and on pipes: writes and reads at many offsets with every
 * completion mode (polling aio_error, aio_suspend on one and on several requests, signal and
 * thread notification), syncs, ordered appends, aio_cancel of running and of queued requests,
 * aio_suspend time-outs, lio_listio in both modes with each notification, and close of a
 * descriptor with a request pending. */
#define _GNU_SOURCE
#include <aio.h>
#include <errno.h>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../thread/thread_test.h"

// Drives POSIX asynchronous I/O and checks the status, result and data of its requests. main
// installs the signal handler, the semaphore and the data file, then runs four checks in turn.
// Their order matters: check_list_io reads back blocks that check_many_offsets left in the file,
// and it needs the semaphore back at zero. Requests are built by prepare; completion is seen by
// polling, by aio_suspend, or through on_signal and on_thread, which add up counts and values in
// globals that the checks compare with their own sums.
#define BLOCKS 48
#define BLOCK 512
#define NOTIFY_SIGNAL 40
#define MONOTONIC 1

/* A fresh file under /tmp named after the process and `tag`, opened read-write. */
static int make_file(char *name, const char *tag) {
  // The do loop stores the digits lowest first and yields at least one; the second loop writes
  // them back in reverse. Pid 4172 is held as 2714 and appended as 4172.
  char digits[16];
  long pid = getpid(), n = 0;
  do digits[n++] = (char)('0' + pid % 10); while (pid /= 10);
  strcpy(name, "/tmp/kest_aio_");
  strcat(name, tag);
  size_t len = strlen(name);
  while (n) name[len++] = digits[--n];
  name[len] = 0;
  return open(name, O_RDWR | O_CREAT | O_TRUNC, 0600);
}

static char path[64];
static int fd;
static pid_t main_tid;

// Each of the 48 blocks starts with a different byte, since the step 7 is odd: block 2 starts at
// 14, block 3 at 21. Data from the wrong block therefore fails the comparison.
static void fill(char *buf, int block) {
  for (int i = 0; i < BLOCK; i++) buf[i] = (char)(block * 7 + i);
}

static void prepare(struct aiocb *cb, int f, void *buf, size_t n, off_t offset) {
  // Control blocks are reused, so the notification and opcode of the last use must go; call this
  // only when the request is no longer in progress. SIGEV_NONE is set explicitly because zero
  // means SIGEV_SIGNAL on Linux.
  memset(cb, 0, sizeof *cb);
  cb->aio_fildes = f;
  cb->aio_buf = buf;
  cb->aio_nbytes = n;
  cb->aio_offset = offset;
  cb->aio_sigevent.sigev_notify = SIGEV_NONE;
}

// Any final status ends the loop, an error or a cancellation included; the caller still has to
// check aio_error and collect aio_return.
static void wait_polling(struct aiocb *cb) {
  while (aio_error(cb) == EINPROGRESS) sched_yield();
}

static volatile int signals_seen, signal_code_ok, signal_values;

static void on_signal(int sig, siginfo_t *info, void *ctx) {
  (void)sig;
  (void)ctx;
  signals_seen++;
  // SI_ASYNCIO with the process's own pid tells a completion signal from one sent by kill.
  if (info->si_code == SI_ASYNCIO && info->si_pid == getpid()) signal_code_ok++;
  signal_values += info->si_value.sival_int;
}

static sem_t thread_done;
static volatile int thread_values, thread_off_main;

static void on_thread(union sigval v) {
  thread_values += v.sival_int;
  if (gettid() != main_tid) thread_off_main++;
  // Posted last, so the waiter wakes only after this callback has added its value and count.
  sem_post(&thread_done);
}

/* Order of the blocks: a permutation, so requests are not issued front to back. */
static int order(int i) { return (i * 29) % BLOCKS; }

static void check_many_offsets(void) {
  static char out[BLOCKS][BLOCK], in[BLOCKS][BLOCK];
  static struct aiocb cbs[BLOCKS];
  for (int i = 0; i < BLOCKS; i++) {
    int b = order(i);
    fill(out[b], b);
    // Blocks start 1536 bytes apart, with gaps of 1024 bytes between them: i = 1 gives block 29 at
    // offset 44544.
    prepare(&cbs[b], fd, out[b], BLOCK, (off_t)b * BLOCK * 3);
    KT_CHECK_EQ(aio_write(&cbs[b]), 0);
  }
  for (int b = 0; b < BLOCKS; b++) {
    wait_polling(&cbs[b]);
    KT_CHECK_EQ(aio_error(&cbs[b]), 0);
    KT_CHECK_EQ(aio_return(&cbs[b]), BLOCK);
  }
  /* Reads, each block with one of five completion modes. */
  int signals_expected = 0, threads_expected = 0, value_sum_signal = 0, value_sum_thread = 0;
  for (int i = 0; i < BLOCKS; i++) {
    int b = order(i);
    prepare(&cbs[b], fd, in[b], BLOCK, (off_t)b * BLOCK * 3);
    // Nine blocks ask for a signal (3, 8, up to 43, values adding up to 207) and nine for a thread
    // (4, 9, up to 44, adding up to 216). NOTIFY_SIGNAL is a real-time signal, so pending ones
    // queue instead of merging and can be counted.
    if (b % 5 == 3) {
      cbs[b].aio_sigevent.sigev_notify = SIGEV_SIGNAL;
      cbs[b].aio_sigevent.sigev_signo = NOTIFY_SIGNAL;
      cbs[b].aio_sigevent.sigev_value.sival_int = b;
      signals_expected++;
      value_sum_signal += b;
    } else if (b % 5 == 4) {
      cbs[b].aio_sigevent.sigev_notify = SIGEV_THREAD;
      cbs[b].aio_sigevent.sigev_notify_function = on_thread;
      cbs[b].aio_sigevent.sigev_value.sival_int = b;
      threads_expected++;
      value_sum_thread += b;
    }
    KT_CHECK_EQ(aio_read(&cbs[b]), 0);
  }
  for (int b = 0; b < BLOCKS; b++) {
    struct timespec limit = {10, 0};
    const struct aiocb *one[1] = {&cbs[b]};
    switch (b % 5) {
      case 0: wait_polling(&cbs[b]); break;
      // Signals from other requests may interrupt the wait, so EINTR is retried; a time-out shows
      // up as a failed check with EAGAIN.
      case 1: while (aio_suspend(one, 1, &limit) != 0) KT_CHECK_EQ(errno, EINTR); break;
      // Another listed block may be what ended aio_suspend, so the loop tests block b itself.
      // Indexes wrap: b = 47 lists 47, 4 and 9.
      case 2: {
        /* Several at once, with null entries: returns when any one is done. */
        const struct aiocb *some[4] = {&cbs[b], 0, &cbs[(b + 5) % BLOCKS], &cbs[(b + 10) % BLOCKS]};
        while (aio_error(&cbs[b]) == EINPROGRESS) aio_suspend(some, 4, &limit);
        break;
      }
      // Polling shows only that the read is finished; its signal or thread may still be on the way
      // and is awaited further down.
      default: wait_polling(&cbs[b]); break;
    }
  }
  for (int b = 0; b < BLOCKS; b++) {
    KT_CHECK_EQ(aio_error(&cbs[b]), 0);
    KT_CHECK_EQ(aio_return(&cbs[b]), BLOCK);
    KT_CHECK(memcmp(in[b], out[b], BLOCK) == 0);
  }
  for (int i = 0; i < threads_expected; i++) sem_wait(&thread_done);
  KT_CHECK_EQ(thread_values, value_sum_thread);
  KT_CHECK_EQ(thread_off_main, threads_expected);
  // Delivery may lag behind completion, so this allows about two seconds (400 times 5 ms) before
  // the counts are compared.
  for (int i = 0; i < 400 && signals_seen < signals_expected; i++) tt_sleep_ms(5);
  KT_CHECK_EQ(signals_seen, signals_expected);
  KT_CHECK_EQ(signal_code_ok, signals_expected);
  KT_CHECK_EQ(signal_values, value_sum_signal);

  /* A read past the end returns 0; syncs of both kinds. */
  char tail[16];
  // The last block ends at byte 72704, well before this offset of 1048576.
  prepare(&cbs[0], fd, tail, sizeof tail, 1 << 20);
  KT_CHECK_EQ(aio_read(&cbs[0]), 0);
  wait_polling(&cbs[0]);
  KT_CHECK_EQ(aio_return(&cbs[0]), 0);
  prepare(&cbs[0], fd, 0, 0, 0);
  errno = 0;
  KT_CHECK_EQ(aio_fsync(0, &cbs[0]), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(aio_fsync(O_SYNC, &cbs[0]), 0);
  prepare(&cbs[1], fd, 0, 0, 0);
  KT_CHECK_EQ(aio_fsync(O_DSYNC, &cbs[1]), 0);
  wait_polling(&cbs[0]);
  wait_polling(&cbs[1]);
  KT_CHECK_EQ(aio_error(&cbs[0]), 0);
  KT_CHECK_EQ(aio_return(&cbs[0]), 0);
  KT_CHECK_EQ(aio_error(&cbs[1]), 0);
}

static void check_append_order(void) {
  char name[64];
  int f = make_file(name, "append");
  int af = open(name, O_WRONLY | O_APPEND);
  // Both descriptors are open by now, so the file lives on without a name until they are closed.
  unlink(name);
  static char chunks[16][256];
  struct aiocb cbs[16];
  for (int i = 0; i < 16; i++) {
    memset(chunks[i], 'a' + i, sizeof chunks[i]);
    // With O_APPEND the offset 0 is ignored and data lands in the order the writes run, which must
    // be the order of the calls: chunk 3 has to start at byte 768 with 'd'.
    prepare(&cbs[i], af, chunks[i], sizeof chunks[i], 0);
    KT_CHECK_EQ(aio_write(&cbs[i]), 0);
  }
  for (int i = 0; i < 16; i++) wait_polling(&cbs[i]);
  char back[16 * 256];
  KT_CHECK_EQ(pread(f, back, sizeof back, 0), (long)sizeof back);
  for (int i = 0; i < 16; i++) KT_CHECK_EQ(back[i * 256], 'a' + i);
  close(af);
  close(f);
}

static void check_cancel_and_timeouts(void) {
  int p[2];
  KT_CHECK_EQ(pipe(p), 0);
  /* Never used: all done; bad descriptors. */
  KT_CHECK_EQ(aio_cancel(p[0], 0), AIO_ALLDONE);
  errno = 0;
  KT_CHECK_EQ(aio_cancel(1000, 0), -1);
  KT_CHECK_EQ(errno, EBADF);
  struct aiocb cb, cb2;
  char c;
  prepare(&cb, p[0], &c, 1, 0);
  errno = 0;
  // The descriptor passed must match the one in the control block, which is p[0] here.
  KT_CHECK_EQ(aio_cancel(p[1], &cb), -1);
  KT_CHECK_EQ(errno, EINVAL);
  prepare(&cb2, 1000, &c, 1, 0);
  errno = 0;
  KT_CHECK_EQ(aio_read(&cb2), -1);
  KT_CHECK_EQ(errno, EBADF);
  // The refused request also records its failure in the control block, not just in errno.
  KT_CHECK_EQ(aio_error(&cb2), EBADF);
  KT_CHECK_EQ(aio_return(&cb2), -1);

  /* A read that blocks: time-outs, then cancelled while running. */
  KT_CHECK_EQ(aio_read(&cb), 0);
  const struct aiocb *one[1] = {&cb};
  struct timespec zero = {0, 0}, short_wait = {0, 20000000};
  errno = 0;
  KT_CHECK_EQ(aio_suspend(one, 1, &zero), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  long before = tt_now_ns(MONOTONIC);
  KT_CHECK_EQ(aio_suspend(one, 1, &short_wait), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  // One millisecond less than the 20 ms asked for is tolerated.
  KT_CHECK(tt_now_ns(MONOTONIC) - before >= 19000000);
  errno = 0;
  KT_CHECK_EQ(aio_suspend(one, -1, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);
  KT_CHECK_EQ(aio_error(&cb), EINPROGRESS);
  KT_CHECK_EQ(aio_cancel(p[0], &cb), AIO_CANCELED);
  KT_CHECK_EQ(aio_error(&cb), ECANCELED);
  KT_CHECK_EQ(aio_return(&cb), -1);
  // The request is finished once cancelled, so a second cancel finds nothing to do and aio_suspend
  // returns at once, even with a zero time-out.
  KT_CHECK_EQ(aio_cancel(p[0], &cb), AIO_ALLDONE);
  KT_CHECK_EQ(aio_suspend(one, 1, &zero), 0);

  /* Writes to a full pipe: the first blocks in write, the second waits for its turn. Cancelling
   * the queued one, then all. */
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  static char junk[4096];
  // Non-blocking writes run until the pipe refuses more. The mode is then cleared, as the
  // asynchronous writes would otherwise fail with EAGAIN instead of blocking.
  while (write(p[1], junk, sizeof junk) > 0) {
  }
  fcntl(p[1], F_SETFL, 0);
  struct aiocb w1, w2;
  prepare(&w1, p[1], junk, sizeof junk, 0);
  prepare(&w2, p[1], junk, sizeof junk, 0);
  KT_CHECK_EQ(aio_write(&w1), 0);
  KT_CHECK_EQ(aio_write(&w2), 0);
  // Gives the first write time to start and block, so that w2 is cancelled while queued.
  tt_sleep_ms(20);
  KT_CHECK_EQ(aio_cancel(p[1], &w2), AIO_CANCELED);
  KT_CHECK_EQ(aio_error(&w2), ECANCELED);
  KT_CHECK_EQ(aio_error(&w1), EINPROGRESS);
  // A null control block means every request on the descriptor; only w1 is left.
  KT_CHECK_EQ(aio_cancel(p[1], 0), AIO_CANCELED);
  KT_CHECK_EQ(aio_error(&w1), ECANCELED);

  /* Two readers blocked on a pipe: several listed, a time-out, then one completes. */
  int q[2];
  pipe(q);
  struct aiocb r1, r2;
  char c1 = 0, c2 = 0;
  prepare(&r1, q[0], &c1, 1, 0);
  prepare(&r2, q[0], &c2, 1, 0);
  KT_CHECK_EQ(aio_read(&r1), 0);
  KT_CHECK_EQ(aio_read(&r2), 0);
  const struct aiocb *both[2] = {&r1, &r2};
  KT_CHECK_EQ(aio_suspend(both, 2, &short_wait), -1);
  KT_CHECK_EQ(errno, EAGAIN);
  // One byte can satisfy just one reader. Which one is not fixed, so the checks count completions
  // and add the two buffers, the other still being 0.
  write(q[1], "x", 1);
  struct timespec limit = {10, 0};
  KT_CHECK_EQ(aio_suspend(both, 2, &limit), 0);
  KT_CHECK((aio_error(&r1) == 0) + (aio_error(&r2) == 0) == 1);
  KT_CHECK_EQ(c1 + c2, 'x');

  /* close with a request still blocked in read: cancelled. */
  close(q[0]);
  KT_CHECK((aio_error(&r1) == ECANCELED) + (aio_error(&r2) == ECANCELED) == 1);
  close(q[1]);
  close(p[0]);
  close(p[1]);
}

static void check_list_io(void) {
  static char bufs[6][BLOCK];
  struct aiocb cbs[6];
  struct aiocb *list[7];
  int wronly = open(path, O_WRONLY);
  for (int i = 0; i < 6; i++) {
    prepare(&cbs[i], fd, bufs[i], BLOCK, (off_t)i * BLOCK * 3);
    cbs[i].aio_lio_opcode = LIO_READ;
    list[i] = &cbs[i];
  }
  // The opcode LIO_NOP and the null seventh entry are both skipped, leaving five reads; buffer 4
  // is therefore not compared.
  cbs[4].aio_lio_opcode = LIO_NOP;
  list[6] = 0;
  KT_CHECK_EQ(lio_listio(LIO_WAIT, list, 7, 0), 0);
  for (int i = 0; i < 6; i++)
    if (i != 4) {
      char want[BLOCK];
      fill(want, i);
      KT_CHECK_EQ(aio_error(&cbs[i]), 0);
      KT_CHECK(memcmp(bufs[i], want, BLOCK) == 0);
    }
  /* One read fails (a write-only descriptor): EIO after all finished. */
  cbs[2].aio_fildes = wronly;
  cbs[4].aio_lio_opcode = LIO_READ;
  errno = 0;
  // EIO only says that some request failed; the cause is in that request's own status, and the
  // other five must still succeed.
  KT_CHECK_EQ(lio_listio(LIO_WAIT, list, 6, 0), -1);
  KT_CHECK_EQ(errno, EIO);
  KT_CHECK_EQ(aio_error(&cbs[2]), EBADF);
  for (int i = 0; i < 6; i++)
    if (i != 2) KT_CHECK_EQ(aio_error(&cbs[i]), 0);
  cbs[2].aio_fildes = fd;
  errno = 0;
  KT_CHECK_EQ(lio_listio(LIO_WAIT, list, -1, 0), -1);
  KT_CHECK_EQ(errno, EINVAL);

  /* Not waiting: no notification, a thread, a signal. */
  KT_CHECK_EQ(lio_listio(LIO_NOWAIT, list, 6, 0), 0);
  for (int i = 0; i < 6; i++) wait_polling(&cbs[i]);
  struct sigevent ev;
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_THREAD;
  ev.sigev_notify_function = on_thread;
  ev.sigev_value.sival_int = 1000;
  // Clears the sum left by the earlier callbacks. The list's event fires for the list as a whole,
  // so the value is 1000 and not 6000.
  thread_values = 0;
  KT_CHECK_EQ(lio_listio(LIO_NOWAIT, list, 6, &ev), 0);
  sem_wait(&thread_done);
  KT_CHECK_EQ(thread_values, 1000);
  // No polling here: the notification itself must mean that all six reads are finished.
  for (int i = 0; i < 6; i++) KT_CHECK_EQ(aio_error(&cbs[i]), 0);
  signals_seen = 0;
  signal_values = 0;
  memset(&ev, 0, sizeof ev);
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = NOTIFY_SIGNAL;
  ev.sigev_value.sival_int = 555;
  KT_CHECK_EQ(lio_listio(LIO_NOWAIT, list, 6, &ev), 0);
  for (int i = 0; i < 400 && !signals_seen; i++) tt_sleep_ms(5);
  KT_CHECK_EQ(signals_seen, 1);
  KT_CHECK_EQ(signal_values, 555);
  for (int i = 0; i < 6; i++) KT_CHECK_EQ(aio_error(&cbs[i]), 0);
  close(wronly);
}

int main(void) {
  // on_thread compares against this id, so it is set before any request is made.
  main_tid = gettid();
  sem_init(&thread_done, 0, 0);
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = on_signal;
  // SA_SIGINFO is what passes on_signal the code, pid and value it checks.
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  sigaction(NOTIFY_SIGNAL, &sa, 0);
  fd = make_file(path, "data");
  KT_CHECK(fd >= 0);
  check_many_offsets();
  check_append_order();
  check_cancel_and_timeouts();
  check_list_io();
  close(fd);
  unlink(path);
  return kt_finish();
}
