/* Thread attributes: defaults, the checks of every setter, what pthread_getattr_np reports for the
 * initial thread and for created ones, names, affinity, and the process-wide defaults (which only
 * grow, so that part runs last). */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

// Attribute objects are filled through the setters or fetched from a live thread, then read back
// through the getters and compared with fixed values. Created threads describe themselves: the
// start routine queries its own thread and writes into memory supplied by the parent, which reads
// it after the join, or polls for it when the thread is detached. The order in main matters,
// because the first case expects the untouched default sizes of 131072 and 8192, and the last one
// raises them for the rest of the process.
#define SIZE_MAX_ (~0UL)

static void defaults_and_setters(void) {
  pthread_attr_t a;
  size_t size = 0;
  int v = -1;
  void *addr = 0;
  KT_CHECK_EQ(pthread_attr_init(&a), 0);
  KT_CHECK_EQ(pthread_attr_getstacksize(&a, &size), 0);
  KT_CHECK_EQ(size, 131072);
  KT_CHECK_EQ(pthread_attr_getguardsize(&a, &size), 0);
  KT_CHECK_EQ(size, 8192);
  KT_CHECK_EQ(pthread_attr_getdetachstate(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_CREATE_JOINABLE);
  KT_CHECK_EQ(pthread_attr_getinheritsched(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_INHERIT_SCHED);
  KT_CHECK_EQ(pthread_attr_getscope(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_SCOPE_SYSTEM);
  KT_CHECK_EQ(pthread_attr_getschedpolicy(&a, &v), 0);
  KT_CHECK_EQ(v, SCHED_OTHER);
  // No stack address has been set yet, so there is nothing to report and the getter fails.
  KT_CHECK_EQ(pthread_attr_getstack(&a, &addr, &size), EINVAL);

  static const struct {
    size_t size;
    int result;
  } stack_sizes[] = {
      {0, EINVAL}, {2047, EINVAL}, {2048, 0}, {65536, 0}, {SIZE_MAX_ / 4 + 2048, 0}, {SIZE_MAX_ / 4 + 2049, EINVAL},
      {SIZE_MAX_, EINVAL},
  };
  // The rows sit on both edges of the accepted range: 2048 and SIZE_MAX_ / 4 + 2048 pass, while
  // one byte less or more is refused. Both setters must agree on each row.
  for (unsigned i = 0; i < sizeof stack_sizes / sizeof stack_sizes[0]; i++) {
    KT_CHECK_EQ(pthread_attr_setstacksize(&a, stack_sizes[i].size), stack_sizes[i].result);
    // One byte is enough although sizes far larger are passed with it: no thread is ever created
    // from `a`, so the memory is not used as a stack.
    char buf[1];
    KT_CHECK_EQ(pthread_attr_setstack(&a, buf, stack_sizes[i].size), stack_sizes[i].result);
  }
  static char area[8192];
  KT_CHECK_EQ(pthread_attr_setstack(&a, area, sizeof area), 0);
  KT_CHECK_EQ(pthread_attr_getstack(&a, &addr, &size), 0);
  KT_CHECK(addr == area);
  KT_CHECK_EQ(size, sizeof area);
  /* Setting a size alone forgets the caller's stack. */
  KT_CHECK_EQ(pthread_attr_setstacksize(&a, 16384), 0);
  KT_CHECK_EQ(pthread_attr_getstack(&a, &addr, &size), EINVAL);

  // The guard limit is exactly SIZE_MAX_ / 8, and zero is allowed, meaning no guard.
  KT_CHECK_EQ(pthread_attr_setguardsize(&a, SIZE_MAX_ / 8 + 1), EINVAL);
  KT_CHECK_EQ(pthread_attr_setguardsize(&a, SIZE_MAX_ / 8), 0);
  KT_CHECK_EQ(pthread_attr_setguardsize(&a, 0), 0);
  KT_CHECK_EQ(pthread_attr_setdetachstate(&a, 2), EINVAL);
  KT_CHECK_EQ(pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED), 0);
  KT_CHECK_EQ(pthread_attr_getdetachstate(&a, &v), 0);
  KT_CHECK_EQ(v, PTHREAD_CREATE_DETACHED);
  KT_CHECK_EQ(pthread_attr_setinheritsched(&a, 2), EINVAL);
  KT_CHECK_EQ(pthread_attr_setinheritsched(&a, PTHREAD_EXPLICIT_SCHED), 0);
  KT_CHECK_EQ(pthread_attr_setscope(&a, PTHREAD_SCOPE_PROCESS), ENOTSUP);
  KT_CHECK_EQ(pthread_attr_setscope(&a, 5), EINVAL);
  KT_CHECK_EQ(pthread_attr_setscope(&a, PTHREAD_SCOPE_SYSTEM), 0);
  struct sched_param p = {7};
  KT_CHECK_EQ(pthread_attr_setschedparam(&a, &p), 0);
  // Cleared so that the 7 read back can only have come from the attribute object.
  p.sched_priority = 0;
  KT_CHECK_EQ(pthread_attr_getschedparam(&a, &p), 0);
  KT_CHECK_EQ(p.sched_priority, 7);
  KT_CHECK_EQ(pthread_attr_setschedpolicy(&a, SCHED_RR), 0);
  KT_CHECK_EQ(pthread_attr_getschedpolicy(&a, &v), 0);
  KT_CHECK_EQ(v, SCHED_RR);
  KT_CHECK_EQ(pthread_attr_destroy(&a), 0);
}

static void initial_thread(void) {
  pthread_attr_t a;
  void *addr = 0;
  size_t size = 0, guard = 1;
  int detached = -1;
  KT_CHECK_EQ(pthread_getattr_np(pthread_self(), &a), 0);
  KT_CHECK_EQ(pthread_attr_getstack(&a, &addr, &size), 0);
  pthread_attr_getguardsize(&a, &guard);
  pthread_attr_getdetachstate(&a, &detached);
  // The reported address is the lowest byte of the stack, so adding the size gives its upper end.
  unsigned long top = (unsigned long)addr + size;
  int local;
  KT_CHECK_EQ(top % 4096, 0);
  KT_CHECK_EQ(size % 4096, 0);
  KT_CHECK(size >= 4096);
  /* The stack we are running on lies inside, and the top is at or above the environment. */
  KT_CHECK((unsigned long)&local < top && (unsigned long)&local >= (unsigned long)addr);
  extern char **environ;
  // The kernel places the environment above the initial stack pointer, so a correct top cannot lie
  // below it.
  KT_CHECK(top >= (unsigned long)environ);
  KT_CHECK_EQ(guard, 0);
  KT_CHECK_EQ(detached, PTHREAD_CREATE_JOINABLE);
}

static void *report_attr(void *arg) {
  // `arg` is the parent's attribute object. It has to stay alive until the parent has joined this
  // thread.
  pthread_getattr_np(pthread_self(), arg);
  return 0;
}

static void created_threads(void) {
  static const struct {
    size_t stack, guard;
  } cases[] = {{65536, 4096}, {100000, 10000}, {2048, 0}, {1 << 20, 65536}};
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    pthread_attr_t a, seen;
    pthread_attr_init(&a);
    pthread_attr_setstacksize(&a, cases[i].stack);
    pthread_attr_setguardsize(&a, cases[i].guard);
    pthread_t t;
    KT_CHECK_EQ(pthread_create(&t, &a, report_attr, &seen), 0);
    tt_join(t);
    void *addr;
    size_t size, guard;
    int detached;
    pthread_attr_getstack(&seen, &addr, &size);
    pthread_attr_getguardsize(&seen, &guard);
    pthread_attr_getdetachstate(&seen, &detached);
    KT_CHECK(size >= cases[i].stack);
    // Rounding may add less than two pages: a request for 100000 bytes must report from 100000 to
    // 108191.
    KT_CHECK(size < cases[i].stack + 2 * 4096);
    // The guard is rounded up to whole pages: 10000 becomes 3 pages, 12288 bytes, and 0 stays 0.
    KT_CHECK_EQ(guard, (cases[i].guard + 4095) / 4096 * 4096);
    KT_CHECK_EQ(detached, PTHREAD_CREATE_JOINABLE);
  }
}

static void *report_detached(void *arg) {
  pthread_attr_t a;
  pthread_getattr_np(pthread_self(), &a);
  pthread_attr_getdetachstate(&a, arg);
  return 0;
}

static void detached_reported(void) {
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
  volatile int detached = -1;
  pthread_t t;
  KT_CHECK_EQ(pthread_create(&t, &a, report_detached, (void *)&detached), 0);
  // A detached thread cannot be joined, so the parent polls until the -1 is replaced. The variable
  // is volatile so that each pass reads it again.
  for (int i = 0; i < 1000 && detached < 0; i++) tt_sleep_ms(1);
  KT_CHECK_EQ(detached, PTHREAD_CREATE_DETACHED);
}

// Keeps the named thread alive until the parent has finished setting and reading its name from
// outside.
static volatile int named_go;
static void *named_thread(void *arg) {
  char *buf = arg;
  while (!named_go) syscall(SYS_sched_yield);
  pthread_getname_np(pthread_self(), buf, 16);
  return 0;
}

static void names(void) {
  char buf[32];
  // A thread name holds at most 16 bytes with its terminator, so 16 characters are too many and 15
  // just fit.
  KT_CHECK_EQ(pthread_setname_np(pthread_self(), "0123456789abcdef"), ERANGE);
  KT_CHECK_EQ(pthread_setname_np(pthread_self(), "0123456789abcde"), 0);
  KT_CHECK_EQ(pthread_getname_np(pthread_self(), buf, 15), ERANGE);
  KT_CHECK_EQ(pthread_getname_np(pthread_self(), buf, 16), 0);
  KT_CHECK_STR(buf, "0123456789abcde");

  /* Another thread's name goes through its comm file. */
  char inside[16] = "";
  named_go = 0;
  pthread_t t = tt_start(named_thread, inside);
  KT_CHECK_EQ(pthread_setname_np(t, "worker-7"), 0);
  KT_CHECK_EQ(pthread_getname_np(t, buf, sizeof buf), 0);
  KT_CHECK_STR(buf, "worker-7");
  KT_CHECK_EQ(pthread_setname_np(t, "0123456789abcdef"), ERANGE);
  // The buffer must have room for 16 bytes whatever the current name is: "worker-7" would fit in
  // 15, yet the call is refused.
  KT_CHECK_EQ(pthread_getname_np(t, buf, 15), ERANGE);
  named_go = 1;
  tt_join(t);
  // The thread reads its own name after the rejected rename, so this also shows that the failed
  // call changed nothing.
  KT_CHECK_STR(inside, "worker-7");
}

static void affinity(void) {
  cpu_set_t set, again;
  KT_CHECK_EQ(pthread_getaffinity_np(pthread_self(), sizeof set, &set), 0);
  int n = CPU_COUNT(&set);
  KT_CHECK(n >= 1);
  // Sets the mask just read, so the thread's placement is not changed for later cases.
  KT_CHECK_EQ(pthread_setaffinity_np(pthread_self(), sizeof set, &set), 0);
  // Filled with ones first: the kernel may write fewer bytes than the set holds, and any part the
  // library left uncleared would break the comparison and the count.
  __builtin_memset(&again, 0xff, sizeof again);
  KT_CHECK_EQ(sched_getaffinity(0, sizeof again, &again), 0);
  KT_CHECK(CPU_EQUAL(&set, &again));
  KT_CHECK_EQ(CPU_COUNT(&again), n);
  int cpu = sched_getcpu();
  KT_CHECK(cpu >= 0 && CPU_ISSET(cpu, &set));
  CPU_ZERO(&again);
  KT_CHECK_EQ(CPU_COUNT(&again), 0);
  CPU_SET(3, &again);
  // CPU 70 falls in the second 64-bit word, as bit 6, so the macros have to pick the right word as
  // well as the right bit.
  CPU_SET(70, &again);
  KT_CHECK(CPU_ISSET(70, &again) && !CPU_ISSET(69, &again));
  KT_CHECK_EQ(CPU_COUNT(&again), 2);
  CPU_CLR(3, &again);
  KT_CHECK_EQ(CPU_COUNT(&again), 1);
  // 65 CPUs need two 8-byte words.
  KT_CHECK_EQ(CPU_ALLOC_SIZE(65), 16);
}

static void process_defaults(void) {
  pthread_attr_t a, d;
  size_t size;
  pthread_attr_init(&a);
  pthread_attr_setstacksize(&a, 16 << 20);
  pthread_attr_setguardsize(&a, 4 << 20);
  KT_CHECK_EQ(pthread_setattr_default_np(&a), 0);
  KT_CHECK_EQ(pthread_getattr_default_np(&d), 0);
  pthread_attr_getstacksize(&d, &size);
  // The request for 16 MiB succeeds but is capped at 8 MiB, and the 4 MiB guard at 1 MiB.
  KT_CHECK_EQ(size, 8 << 20);
  pthread_attr_getguardsize(&d, &size);
  KT_CHECK_EQ(size, 1 << 20);
  /* Defaults never shrink. */
  pthread_attr_setstacksize(&a, 65536);
  pthread_attr_setguardsize(&a, 4096);
  KT_CHECK_EQ(pthread_setattr_default_np(&a), 0);
  // A freshly initialised object takes its sizes from the process defaults, so the earlier maximum
  // shows here despite the smaller request.
  pthread_attr_init(&d);
  pthread_attr_getstacksize(&d, &size);
  KT_CHECK_EQ(size, 8 << 20);
  /* Only the two sizes may be set. */
  pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
  // The sizes in `a` were accepted a moment ago; the detached state alone makes the call fail.
  KT_CHECK_EQ(pthread_setattr_default_np(&a), EINVAL);
  /* A thread with default attributes gets the new size. */
  pthread_attr_t seen;
  tt_join(tt_start(report_attr, &seen));
  pthread_attr_getstacksize(&seen, &size);
  // A lower bound only, since the size reported for a running thread may include page rounding.
  KT_CHECK(size >= (8 << 20));
  pthread_attr_getguardsize(&seen, &size);
  KT_CHECK_EQ(size, 1 << 20);
}

int main(void) {
  defaults_and_setters();
  initial_thread();
  created_threads();
  detached_reported();
  names();
  affinity();
  process_defaults();
  return kt_finish();
}
