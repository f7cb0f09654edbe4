/* Creating, ending, joining and detaching threads; cleanup handlers; the signal mask a new thread
 * starts with; and what pthread_kill and the scheduling calls answer for a thread that has ended. */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

static void *return_argument(void *arg) { return arg; }
static void *exit_with_argument(void *arg) { pthread_exit(arg); }

static volatile int go;
static void *wait_for_go(void *arg) {
  while (!go) syscall(SYS_sched_yield);
  return arg;
}

static void results(void) {
  void *r = 0;
  pthread_t t = tt_start(return_argument, (void *)0x1234);
  KT_CHECK_EQ(pthread_join(t, &r), 0);
  KT_CHECK_EQ((long)r, 0x1234);
  t = tt_start(exit_with_argument, (void *)0x5678);
  KT_CHECK_EQ(pthread_join(t, &r), 0);
  KT_CHECK_EQ((long)r, 0x5678);
  t = tt_start(return_argument, 0);
  KT_CHECK_EQ(pthread_join(t, 0), 0);
}

static void try_and_timed_join(void) {
  go = 0;
  pthread_t t = tt_start(wait_for_go, (void *)7);
  void *r = 0;
  KT_CHECK_EQ(pthread_tryjoin_np(t, &r), EBUSY);
  struct timespec at = tt_deadline(0, 30000000);
  long t0 = tt_now_ns(1);
  KT_CHECK_EQ(pthread_timedjoin_np(t, &r, &at), ETIMEDOUT);
  KT_CHECK(tt_now_ns(1) - t0 >= 25000000);
  struct timespec bad = at;
  bad.tv_nsec = 1000000000;
  KT_CHECK_EQ(pthread_timedjoin_np(t, &r, &bad), EINVAL);
  go = 1;
  /* Still joinable after the failed attempts. */
  at = tt_deadline(0, 20L * 1000000000L);
  KT_CHECK_EQ(pthread_timedjoin_np(t, &r, &at), 0);
  KT_CHECK_EQ((long)r, 7);

  t = tt_start(return_argument, (void *)9);
  while (pthread_tryjoin_np(t, &r) == EBUSY) syscall(SYS_sched_yield);
  KT_CHECK_EQ((long)r, 9);
}

static void self_and_ids(void) {
  KT_CHECK(pthread_equal(pthread_self(), pthread_self()));
  KT_CHECK_EQ(pthread_join(pthread_self(), 0), EDEADLK);
  KT_CHECK_EQ(gettid(), syscall(SYS_gettid));
}

static void *report_self(void *arg) {
  long *out = arg;
  out[0] = (long)pthread_self();
  out[1] = gettid();
  out[2] = syscall(SYS_gettid);
  return 0;
}

static void ids_of_others(void) {
  long out[3];
  pthread_t t = tt_start(report_self, out);
  tt_join(t);
  KT_CHECK_EQ(out[0], (long)t);
  KT_CHECK_EQ(out[1], out[2]);
  KT_CHECK(out[1] != gettid());
  KT_CHECK(!pthread_equal(t, pthread_self()));
}

/* Detaching: at creation, while running, and after the thread has finished. */
static volatile int detached_ran;
static void *note_run(void *arg) {
  (void)arg;
  __atomic_fetch_add(&detached_ran, 1, __ATOMIC_SEQ_CST);
  return 0;
}

static void detaching(void) {
  long start = tt_mapping_count();
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
  detached_ran = 0;
  for (int i = 0; i < 20; i++) {
    pthread_t t;
    KT_CHECK_EQ(pthread_create(&t, &a, note_run, 0), 0);
  }
  go = 0;
  pthread_t running = tt_start(wait_for_go, 0);
  KT_CHECK_EQ(pthread_detach(running), 0);
  go = 1;
  pthread_t finished = tt_start(return_argument, 0);
  tt_sleep_ms(20);
  KT_CHECK_EQ(pthread_detach(finished), 0);
  /* Detached threads release their own memory; wait until they are all gone. */
  for (int i = 0; i < 2000 && (detached_ran < 20 || tt_mapping_count() != start); i++) tt_sleep_ms(1);
  KT_CHECK_EQ(detached_ran, 20);
  KT_CHECK_EQ(tt_mapping_count(), start);
}

static void kill_and_sched_after_end(void) {
  pthread_t t = tt_start(return_argument, 0);
  tt_sleep_ms(20);
  /* Finished but not joined: the thread can no longer take signals. */
  KT_CHECK_EQ(pthread_kill(t, 0), 0);
  KT_CHECK_EQ(pthread_kill(t, 65), EINVAL);
  int policy;
  struct sched_param p;
  KT_CHECK_EQ(pthread_getschedparam(t, &policy, &p), ESRCH);
  KT_CHECK_EQ(pthread_setschedparam(t, SCHED_OTHER, &p), ESRCH);
  KT_CHECK_EQ(pthread_setschedprio(t, 0), ESRCH);
  tt_join(t);

  go = 0;
  t = tt_start(wait_for_go, 0);
  KT_CHECK_EQ(pthread_kill(t, 0), 0);
  KT_CHECK_EQ(pthread_kill(t, 65), EINVAL);
  KT_CHECK_EQ(pthread_getschedparam(t, &policy, &p), 0);
  KT_CHECK_EQ(policy, SCHED_OTHER);
  KT_CHECK_EQ(p.sched_priority, 0);
  KT_CHECK_EQ(pthread_setschedparam(t, SCHED_OTHER, &p), 0);
  clockid_t clock;
  KT_CHECK_EQ(pthread_getcpuclockid(t, &clock), 0);
  struct timespec cpu;
  KT_CHECK_EQ(syscall(SYS_clock_gettime, clock, &cpu), 0);
  go = 1;
  tt_join(t);
  KT_CHECK_EQ(pthread_getconcurrency(), 0);
  KT_CHECK_EQ(pthread_setconcurrency(-1), EINVAL);
  KT_CHECK_EQ(pthread_setconcurrency(2), EAGAIN);
  KT_CHECK_EQ(pthread_setconcurrency(0), 0);
}

/* Cleanup handlers: run newest first by pthread_exit, by pop(1), never by pop(0). */
static char order[8];
static int order_len;
static void note(void *c) { order[order_len++] = *(char *)c; }

static void *with_cleanup(void *arg) {
  static char a = 'a', b = 'b', c = 'c', d = 'd';
  pthread_cleanup_push(note, &a);
  pthread_cleanup_push(note, &b);
  pthread_cleanup_push(note, &d);
  pthread_cleanup_pop(0);
  pthread_cleanup_push(note, &c);
  pthread_cleanup_pop(1);
  if (arg) pthread_exit(0);
  pthread_cleanup_pop(0);
  pthread_cleanup_pop(0);
  return 0;
}

static void cleanup_handlers(void) {
  order_len = 0;
  tt_join(tt_start(with_cleanup, (void *)1));
  order[order_len] = 0;
  KT_CHECK_STR(order, "cba");
  order_len = 0;
  tt_join(tt_start(with_cleanup, 0));
  order[order_len] = 0;
  KT_CHECK_STR(order, "c");
}

/* A new thread starts with its creator's mask, but the cancellation signal (33) unblocked. */
static void *read_mask(void *arg) {
  syscall(SYS_rt_sigprocmask, 0, 0, arg, 8);
  return 0;
}

static void signal_masks(void) {
  unsigned long block = (1UL << 9) | (1UL << 32) | (1UL << 33); /* signals 10, 33 and 34 */
  unsigned long old, inside = 0;
  syscall(SYS_rt_sigprocmask, 0, &block, &old, 8);
  tt_join(tt_start(read_mask, &inside));
  KT_CHECK(inside & (1UL << 9));
  KT_CHECK(!(inside & (1UL << 32)));
  syscall(SYS_rt_sigprocmask, 2, &old, 0, 8);
}

/* Explicit scheduling the kernel refuses: the creation fails with its error, nothing is left. */
static volatile int refused_ran;
static void *should_not_run(void *arg) {
  (void)arg;
  refused_ran = 1;
  return 0;
}

static void refused_scheduling(void) {
  long start = tt_mapping_count();
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED);
  pthread_attr_setschedpolicy(&a, SCHED_OTHER);
  struct sched_param p = {50}; /* SCHED_OTHER takes only priority 0 */
  pthread_attr_setschedparam(&a, &p);
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, &a, should_not_run, 0), EINVAL);
  KT_CHECK_EQ(refused_ran, 0);
  KT_CHECK_EQ(tt_mapping_count(), start);
  /* Accepted explicit scheduling runs the thread normally. */
  p.sched_priority = 0;
  pthread_attr_setschedparam(&a, &p);
  KT_CHECK_EQ(pthread_create(&t, &a, should_not_run, 0), 0);
  tt_join(t);
  KT_CHECK_EQ(refused_ran, 1);
}

int main(void) {
  self_and_ids();
  results();
  try_and_timed_join();
  ids_of_others();
  detaching();
  kill_and_sched_after_end();
  cleanup_handlers();
  signal_masks();
  refused_scheduling();
  return kt_finish();
}
