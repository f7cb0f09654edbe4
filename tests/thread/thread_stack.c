/* Thread stacks: a recursion that needs most of the requested size fits, one that goes beyond it
 * hits the guard page and faults; caller-supplied stacks are used as given (the TLS area and the
 * thread-specific slots come from their top only when that costs little); every thread gets its
 * own copy of the thread-local variables, initialised from the program's image. */
// test: vm
#define _GNU_SOURCE
#include "thread_test.h"

static __thread long tls_initialised = 0x1234567;
static __thread char tls_zeroed[100];
/* Raises the TLS alignment of the program to 64: every thread's block must honour it. */
static __thread char tls_aligned[64] __attribute__((aligned(64))) = {1};

/* Uses about 1 KiB of stack per level. */
static long __attribute__((noinline)) recurse(long depth) {
  volatile char frame[1000];
  frame[0] = (char)depth;
  frame[999] = (char)depth;
  if (depth == 0) return frame[0];
  return recurse(depth - 1) + frame[999] - (char)depth + 1;
}

static void *deep(void *arg) { return (void *)recurse((long)arg); }

static void *unbounded(void *arg) {
  (void)arg;
  for (long depth = 1;; depth *= 2) recurse(depth);
  return 0;
}

static void recursion_fits(void) {
  static const struct {
    size_t stack;
    long depth;
  } cases[] = {{0, 100}, {1 << 20, 900}, {256 << 10, 220}};
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    pthread_attr_t a;
    pthread_attr_init(&a);
    if (cases[i].stack) pthread_attr_setstacksize(&a, cases[i].stack);
    pthread_t t;
    KT_CHECK_EQ(pthread_create(&t, &a, deep, (void *)cases[i].depth), 0);
    KT_CHECK_EQ((long)tt_join(t), cases[i].depth);
  }
}

static int overflow_in_thread(void *arg) {
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setstacksize(&a, 64 << 10);
  pthread_attr_setguardsize(&a, (long)arg);
  pthread_t t;
  if (pthread_create(&t, &a, unbounded, 0)) return 2;
  pthread_join(t, 0);
  return 3;
}

static void guard_page_faults(void) {
  struct kt_child c;
  KT_CHECK_EQ(kt_run_child(overflow_in_thread, (void *)4096, &c), 0);
  KT_CHECK(!c.exited);
  KT_CHECK_EQ(c.status, KT_SIGSEGV);
  KT_CHECK_EQ(kt_run_child(overflow_in_thread, (void *)(64 << 10), &c), 0);
  KT_CHECK(!c.exited);
  KT_CHECK_EQ(c.status, KT_SIGSEGV);
}

/* ---- Caller-supplied stacks ---------------------------------------------------------------- */

struct probe {
  long maps_inside;
  void *tls_address;
  long tls_value;
  int zeroed, aligned;
  void *stack_address;
  size_t stack_size;
};

static void *probe_thread(void *arg) {
  struct probe *p = arg;
  volatile char use[1024];
  for (int i = 0; i < 1024; i++) use[i] = (char)i;
  /* Counting reads the maps file through a 4 KiB buffer: only on the larger stacks. */
  p->maps_inside = p->maps_inside ? tt_mapping_count() : 0;
  p->tls_address = &tls_initialised;
  p->tls_value = tls_initialised;
  p->zeroed = 1;
  for (int i = 0; i < 100; i++) p->zeroed &= tls_zeroed[i] == 0;
  p->aligned = (unsigned long)tls_aligned % 64 == 0 && tls_aligned[0] == 1;
  tls_initialised = 99;
  pthread_attr_t a;
  pthread_getattr_np(pthread_self(), &a);
  pthread_attr_getstack(&a, &p->stack_address, &p->stack_size);
  return (void *)(long)use[1023];
}

static unsigned char big_area[256 << 10] __attribute__((aligned(16)));

static void caller_stacks(void) {
  static const struct {
    size_t size;
    int carved; /* the TLS area is taken from the stack's top: no extra mapping */
  } cases[] = {{2048, 0}, {4096, 0}, {64 << 10, 1}, {(256 << 10) - 4096, 1}};
  for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    size_t size = cases[i].size;
    /* The stack sits in the middle of a larger area whose other bytes must stay untouched. */
    unsigned char *stack = big_area + 2048;
    __builtin_memset(big_area, 0xa5, sizeof big_area);
    pthread_attr_t a;
    pthread_attr_init(&a);
    KT_CHECK_EQ(pthread_attr_setstack(&a, stack, size), 0);
    struct probe p;
    p.maps_inside = cases[i].carved;
    long before = tt_mapping_count();
    pthread_t t;
    KT_CHECK_EQ(pthread_create(&t, &a, probe_thread, &p), 0);
    KT_CHECK_EQ((long)tt_join(t), (char)1023);
    int outside = 0;
    for (size_t k = 0; k < 2048; k++) outside += big_area[k] != 0xa5;
    for (size_t k = 2048 + size; k < sizeof big_area; k++) outside += big_area[k] != 0xa5;
    KT_CHECK_EQ(outside, 0);
    KT_CHECK_EQ(p.tls_value, 0x1234567);
    KT_CHECK(p.zeroed);
    KT_CHECK(p.aligned);
    int in_stack = (unsigned char *)p.tls_address >= stack && (unsigned char *)p.tls_address < stack + size;
    KT_CHECK_EQ(in_stack, cases[i].carved);
    if (cases[i].carved) KT_CHECK_EQ(p.maps_inside, before);
    /* What the thread saw as its stack. */
    KT_CHECK((unsigned char *)p.stack_address >= stack);
    KT_CHECK((unsigned char *)p.stack_address + p.stack_size <= stack + size);
    if (!cases[i].carved) {
      KT_CHECK(p.stack_address == stack);
      KT_CHECK_EQ(p.stack_size, size);
    }
    KT_CHECK_EQ(tt_mapping_count(), before);
  }
}

/* ---- Thread-local storage ---------------------------------------------------------------- */

static void *tls_copy(void *arg) {
  long *out = arg;
  out[0] = tls_initialised;
  out[1] = (long)&tls_initialised;
  tls_initialised = out[2];
  tt_sleep_ms(10);
  out[3] = tls_initialised;
  return 0;
}

static void thread_locals(void) {
  tls_initialised = -5;
  long out[4][4];
  pthread_t t[4];
  for (int i = 0; i < 4; i++) {
    out[i][2] = 1000 + i;
    t[i] = tt_start(tls_copy, out[i]);
  }
  for (int i = 0; i < 4; i++) tt_join(t[i]);
  for (int i = 0; i < 4; i++) {
    KT_CHECK_EQ(out[i][0], 0x1234567);
    KT_CHECK_EQ(out[i][3], 1000 + i);
    KT_CHECK(out[i][1] != (long)&tls_initialised);
    for (int j = 0; j < i; j++) KT_CHECK(out[i][1] != out[j][1]);
  }
  KT_CHECK_EQ(tls_initialised, -5);
}

int main(void) {
  guard_page_faults();
  recursion_fits();
  caller_stacks();
  thread_locals();
  return kt_finish();
}
