// test: vm
/* setjmp/longjmp and sigsetjmp/siglongjmp: values, callee-saved registers, signal masks, and a
 * jump out of a handler running on an alternate stack after a stack overflow. */
#include <setjmp.h>
#include <signal.h>

#include "ktest.h"

static jmp_buf jb;
static sigjmp_buf sjb;

static void __attribute__((noinline)) jump_with(int v) { longjmp(jb, v); }

static void values(void) {
  volatile int round = 0;
  int r = setjmp(jb);
  if (round == 0) {
    KT_CHECK_EQ(r, 0);
    round = 1;
    jump_with(0);
  } else if (round == 1) {
    KT_CHECK_EQ(r, 1); /* longjmp(.., 0) makes setjmp return 1 */
    round = 2;
    jump_with(-5);
  } else {
    KT_CHECK_EQ(r, -5);
  }
}

/* Clobbers every callee-saved floating-point and general register, then jumps back. */
static void __attribute__((noinline)) clobber_and_jump(void) {
  __asm__ __volatile__(
      "fmov d8, xzr\n fmov d9, xzr\n fmov d10, xzr\n fmov d11, xzr\n"
      "fmov d12, xzr\n fmov d13, xzr\n fmov d14, xzr\n fmov d15, xzr\n"
      "mov x19, #0\n mov x20, #0\n mov x21, #0\n mov x22, #0\n mov x23, #0\n"
      "mov x24, #0\n mov x25, #0\n mov x26, #0\n mov x27, #0\n mov x28, #0\n" ::
          : "d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15", "x19", "x20", "x21", "x22", "x23", "x24",
            "x25", "x26", "x27", "x28");
  _longjmp(jb, 9);
}

static double __attribute__((noinline)) seed(int i) { return 1.5 + i; }
static long __attribute__((noinline)) iseed(int i) { return 100 + i; }

static void callee_saved_registers(void) {
  /* Eight doubles and ten integers live across calls: the compiler keeps them in d8-d15 and
   * x19-x28, which longjmp must give back. */
  double a = seed(0), b = seed(1), c = seed(2), d = seed(3), e = seed(4), f = seed(5), g = seed(6), h = seed(7);
  long i0 = iseed(0), i1 = iseed(1), i2 = iseed(2), i3 = iseed(3), i4 = iseed(4), i5 = iseed(5), i6 = iseed(6),
       i7 = iseed(7), i8 = iseed(8), i9 = iseed(9);
  if (_setjmp(jb) == 0) clobber_and_jump();
  KT_CHECK(a == 1.5 && b == 2.5 && c == 3.5 && d == 4.5 && e == 5.5 && f == 6.5 && g == 7.5 && h == 8.5);
  KT_CHECK_EQ(i0 + i1 + i2 + i3 + i4 + i5 + i6 + i7 + i8 + i9, 1045);
}

static void on_usr1(int sig) {
  (void)sig;
  siglongjmp(sjb, 1);
}

static int blocked(int sig) {
  sigset_t now;
  sigprocmask(SIG_BLOCK, 0, &now);
  return sigismember(&now, sig);
}

static void masks(void) {
  sigset_t usr2;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  signal(SIGUSR1, on_usr1);
  /* Saved mask: SIGUSR2 unblocked. The handler runs with SIGUSR1 blocked and jumps out; the jump
   * restores the saved mask, so both are unblocked afterwards. */
  if (sigsetjmp(sjb, 1) == 0) {
    sigprocmask(SIG_BLOCK, &usr2, 0);
    raise(SIGUSR1);
    KT_CHECK(!"not reached");
  }
  KT_CHECK(!blocked(SIGUSR1));
  KT_CHECK(!blocked(SIGUSR2));
  /* Without saving, the mask in force at the jump stays. */
  if (sigsetjmp(sjb, 0) == 0) {
    sigprocmask(SIG_BLOCK, &usr2, 0);
    raise(SIGUSR1);
  }
  KT_CHECK(blocked(SIGUSR1));
  KT_CHECK(blocked(SIGUSR2));
  sigprocmask(SIG_UNBLOCK, &usr2, 0);
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR1);
  sigprocmask(SIG_UNBLOCK, &usr2, 0);
}

static volatile int overflow_caught;
static void on_segv(int sig) {
  (void)sig;
  overflow_caught = 1;
  siglongjmp(sjb, 2);
}

static volatile long depth_limit = 1L << 40; /* never reached: the stack ends first */
static long __attribute__((noinline)) recurse(long n) {
  volatile char pad[1024];
  pad[0] = (char)n;
  if (n > depth_limit) return 0;
  return recurse(n + 1) + pad[0];
}

static int overflow_child(void *arg) {
  static char alt[65536];
  stack_t ss = {alt, 0, sizeof alt};
  struct sigaction sa = {0};
  long limit[2] = {1 << 20, 1 << 20};
  (void)arg;
  syscall(SYS_setrlimit, 3 /* RLIMIT_STACK */, limit);
  if (sigaltstack(&ss, 0) != 0) return 10;
  sa.sa_handler = on_segv;
  sa.sa_flags = SA_ONSTACK;
  sigaction(SIGSEGV, &sa, 0);
  if (sigsetjmp(sjb, 1) == 0) recurse(0);
  return overflow_caught ? 0 : 11;
}

int main(void) {
  struct kt_child c;
  values();
  callee_saved_registers();
  masks();
  KT_CHECK_EQ(kt_run_child(overflow_child, 0, &c), 0);
  KT_CHECK(c.exited);
  KT_CHECK_EQ(c.status, 0);
  return kt_finish();
}
