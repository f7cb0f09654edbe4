/* Cancellation state and type: a request made while disabled acts once cancellation is enabled
 * again; the masked state answers one request with ECANCELED and is disabled afterwards; the
 * asynchronous type ends a busy loop; cancelling oneself; cleanup handlers newest first with their
 * arguments, pop with and without running; the setters' range checks. */
// test: vm
#define _GNU_SOURCE
#include <signal.h>

#include "thread_test.h"

static int pipe_fds[2];
static volatile int stage;
static volatile int go;
static int order[8];
static volatile int order_len;

static void record(void *arg) {
  if (order_len < 8) order[order_len++] = (int)(long)arg;
}

static void wait_for_go(void) {
  while (!go) tt_sleep_ms(1);
}

/* Disabled: the request is remembered; a read with data available completes; enabling and
 * pthread_testcancel ends the thread. */
static void *disabled_then_enabled(void *arg) {
  int old = -1;
  char c;
  (void)arg;
  KT_CHECK_EQ(pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old), 0);
  KT_CHECK_EQ(old, PTHREAD_CANCEL_ENABLE);
  pthread_cleanup_push(record, (void *)1L);
  stage = 1;
  wait_for_go();
  pthread_testcancel();
  KT_CHECK_EQ(read(pipe_fds[0], &c, 1), 1);
  stage = 2;
  KT_CHECK_EQ(pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &old), 0);
  KT_CHECK_EQ(old, PTHREAD_CANCEL_DISABLE);
  stage = 3;
  pthread_testcancel();
  stage = 4;
  pthread_cleanup_pop(0);
  return 0;
}

/* Masked: the first cancellation point fails with ECANCELED, the state reads as disabled
 * afterwards and the next point completes. */
static void *masked(void *arg) {
  int old = -1;
  char c;
  (void)arg;
  KT_CHECK_EQ(pthread_setcancelstate(PTHREAD_CANCEL_MASKED, 0), 0);
  stage = 1;
  wait_for_go();
  /* close never answers with ECANCELED and does not use up the masked answer. */
  KT_CHECK_EQ(close(dup(pipe_fds[0])), 0);
  errno = 0;
  KT_CHECK_EQ(read(pipe_fds[0], &c, 1), -1);
  KT_CHECK_EQ(errno, ECANCELED);
  KT_CHECK_EQ(pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old), 0);
  KT_CHECK_EQ(old, PTHREAD_CANCEL_DISABLE);
  KT_CHECK_EQ(read(pipe_fds[0], &c, 1), 1);
  stage = 2;
  return (void *)3L;
}

/* Masked while blocked: the read in progress is abandoned with ECANCELED. */
static void *masked_blocked(void *arg) {
  char c;
  (void)arg;
  KT_CHECK_EQ(pthread_setcancelstate(PTHREAD_CANCEL_MASKED, 0), 0);
  stage = 1;
  errno = 0;
  KT_CHECK_EQ(read(pipe_fds[0], &c, 1), -1);
  KT_CHECK_EQ(errno, ECANCELED);
  stage = 2;
  return (void *)4L;
}

static volatile unsigned long spins;

static void *busy_async(void *arg) {
  int old = -1;
  (void)arg;
  pthread_cleanup_push(record, (void *)21L);
  KT_CHECK_EQ(pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &old), 0);
  KT_CHECK_EQ(old, PTHREAD_CANCEL_DEFERRED);
  stage = 1;
  for (;;) spins++;
  pthread_cleanup_pop(0);
  return 0;
}

/* A busy loop with the deferred type is not interrupted: it ends at its next cancellation point. */
static void *busy_deferred(void *arg) {
  (void)arg;
  stage = 1;
  while (!go) spins++;
  stage = 2;
  pthread_testcancel();
  stage = 3;
  return 0;
}

static void *cancel_self(void *arg) {
  (void)arg;
  KT_CHECK_EQ(pthread_cancel(pthread_self()), 0);
  stage = 1;
  /* The write must not happen: the thread ends on entry. */
  write(pipe_fds[1], "s", 1);
  stage = 2;
  return 0;
}

static void *async_after_request(void *arg) {
  (void)arg;
  KT_CHECK_EQ(pthread_cancel(pthread_self()), 0);
  stage = 1;
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, 0);
  stage = 2;
  return 0;
}

/* Handlers: 1 and 2 pushed, 3 pushed and popped without running, 4 pushed and popped with
 * running, 5 pushed in an inner block; cancellation runs 5, 2, 1. */
static void *cleanup_order(void *arg) {
  (void)arg;
  pthread_cleanup_push(record, (void *)1L);
  pthread_cleanup_push(record, (void *)2L);
  pthread_cleanup_push(record, (void *)3L);
  pthread_cleanup_pop(0);
  pthread_cleanup_push(record, (void *)4L);
  pthread_cleanup_pop(1);
  pthread_cleanup_push(record, (void *)5L);
  stage = 1;
  for (;;) pthread_testcancel(), tt_sleep_ms(1);
  pthread_cleanup_pop(0);
  pthread_cleanup_pop(0);
  pthread_cleanup_pop(0);
  return 0;
}

/* pthread_exit runs the same chain. */
static void *cleanup_on_exit(void *arg) {
  (void)arg;
  pthread_cleanup_push(record, (void *)31L);
  pthread_cleanup_push(record, (void *)32L);
  pthread_exit((void *)33L);
  pthread_cleanup_pop(0);
  pthread_cleanup_pop(0);
  return 0;
}

static void *run(void *(*body)(void *), int cancel_at_stage, int then_go) {
  pthread_t t;
  void *value = (void *)0x1234;
  stage = go = order_len = 0;
  KT_CHECK_EQ(pthread_create(&t, 0, body, 0), 0);
  if (cancel_at_stage >= 0) {
    while (stage < cancel_at_stage) tt_sleep_ms(1);
    tt_sleep_ms(20);
    KT_CHECK_EQ(pthread_cancel(t), 0);
    tt_sleep_ms(20);
  }
  if (then_go) go = 1;
  KT_CHECK_EQ(pthread_join(t, &value), 0);
  return value;
}

int main(void) {
  char c;
  KT_CHECK_EQ(pipe(pipe_fds), 0);

  KT_CHECK_EQ(write(pipe_fds[1], "a", 1), 1);
  KT_CHECK(run(disabled_then_enabled, 1, 1) == PTHREAD_CANCELED);
  KT_CHECK_EQ(stage, 3);
  KT_CHECK_EQ(order_len, 1);
  KT_CHECK_EQ(order[0], 1);

  KT_CHECK_EQ(write(pipe_fds[1], "b", 1), 1);
  KT_CHECK(run(masked, 1, 1) == (void *)3L);
  KT_CHECK_EQ(stage, 2);

  KT_CHECK(run(masked_blocked, 1, 0) == (void *)4L);
  KT_CHECK_EQ(stage, 2);

  KT_CHECK(run(busy_async, 1, 0) == PTHREAD_CANCELED);
  KT_CHECK_EQ(order_len, 1);
  KT_CHECK_EQ(order[0], 21);

  KT_CHECK(run(busy_deferred, 1, 1) == PTHREAD_CANCELED);
  KT_CHECK_EQ(stage, 2);

  KT_CHECK(run(cancel_self, -1, 0) == PTHREAD_CANCELED);
  KT_CHECK_EQ(stage, 1);
  {
    /* Nothing was written to the pipe. */
    int flags = (int)syscall(SYS_fcntl, pipe_fds[0], 3 /* F_GETFL */);
    syscall(SYS_fcntl, pipe_fds[0], 4 /* F_SETFL */, flags | 04000 /* O_NONBLOCK */);
    errno = 0;
    KT_CHECK_EQ(read(pipe_fds[0], &c, 1), -1);
    KT_CHECK_EQ(errno, EAGAIN);
    syscall(SYS_fcntl, pipe_fds[0], 4, flags);
  }

  KT_CHECK(run(async_after_request, -1, 0) == PTHREAD_CANCELED);
  KT_CHECK_EQ(stage, 1);

  KT_CHECK(run(cleanup_order, 1, 0) == PTHREAD_CANCELED);
  KT_CHECK_EQ(order_len, 4);
  KT_CHECK_EQ(order[0], 4);
  KT_CHECK_EQ(order[1], 5);
  KT_CHECK_EQ(order[2], 2);
  KT_CHECK_EQ(order[3], 1);

  KT_CHECK(run(cleanup_on_exit, -1, 0) == (void *)33L);
  KT_CHECK_EQ(order_len, 2);
  KT_CHECK_EQ(order[0], 32);
  KT_CHECK_EQ(order[1], 31);

  /* Range checks; the main thread's state is unchanged by a refused call. */
  {
    int old = -1;
    KT_CHECK_EQ(pthread_setcancelstate(3, &old), EINVAL);
    KT_CHECK_EQ(old, -1);
    KT_CHECK_EQ(pthread_setcanceltype(2, &old), EINVAL);
    KT_CHECK_EQ(pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &old), 0);
    KT_CHECK_EQ(old, PTHREAD_CANCEL_ENABLE);
    KT_CHECK_EQ(pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &old), 0);
    KT_CHECK_EQ(old, PTHREAD_CANCEL_DEFERRED);
  }
  return kt_finish();
}
