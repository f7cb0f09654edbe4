// The AArch64 Linux system-call instruction: number in x8, up to six arguments in x0-x5,
// result in x0. Nothing else is clobbered except memory the kernel may write.
#pragma once

namespace kest::arch {

#if defined(__aarch64__)

// The call with exactly N arguments: registers beyond the N-th are left as they are.
template <unsigned N> inline long syscall_n(long n, long a, long b, long c, long d, long e, long f) {
  static_assert(N <= 6);
  register long x8 __asm__("x8") = n;
  register long x0 __asm__("x0") = a;
  register long x1 __asm__("x1") = b;
  register long x2 __asm__("x2") = c;
  register long x3 __asm__("x3") = d;
  register long x4 __asm__("x4") = e;
  register long x5 __asm__("x5") = f;
  if constexpr (N == 0)
    __asm__ __volatile__("svc #0" : "=r"(x0) : "r"(x8) : "memory", "cc");
  else if constexpr (N == 1)
    __asm__ __volatile__("svc #0" : "+r"(x0) : "r"(x8) : "memory", "cc");
  else if constexpr (N == 2)
    __asm__ __volatile__("svc #0" : "+r"(x0) : "r"(x8), "r"(x1) : "memory", "cc");
  else if constexpr (N == 3)
    __asm__ __volatile__("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory", "cc");
  else if constexpr (N == 4)
    __asm__ __volatile__("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory", "cc");
  else if constexpr (N == 5)
    __asm__ __volatile__("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory", "cc");
  else
    __asm__ __volatile__("svc #0"
                         : "+r"(x0)
                         : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5)
                         : "memory", "cc");
  return x0;
}

inline long syscall6(long n, long a, long b, long c, long d, long e, long f) {
  return syscall_n<6>(n, a, b, c, d, e, f);
}

inline long syscall3(long n, long a, long b, long c) { return syscall_n<3>(n, a, b, c, 0, 0, 0); }

inline void *thread_pointer() {
  void *tp;
  __asm__("mrs %0, tpidr_el0" : "=r"(tp));
  return tp;
}

inline void set_thread_pointer(void *tp) { __asm__ __volatile__("msr tpidr_el0, %0" ::"r"(tp) : "memory"); }

// Blocks every signal, then stores to address 0 and, should that return, executes a break-point
// trap. A fault signal that is blocked is delivered by the kernel with its default action, so the
// process dies on the spot and no handler of the program runs (one that returned would otherwise
// re-run the faulting store for ever). Uses no stack: the stack may be what is corrupt.
[[noreturn]] inline void crash_now() {
  static constexpr unsigned long every_signal = ~0UL;
  __asm__ __volatile__(
      "mov x0, #0\n\t"  // SIG_BLOCK
      "mov x1, %0\n\t"
      "mov x2, #0\n\t"
      "mov x3, #8\n\t"
      "mov x8, #135\n\t"  // rt_sigprocmask
      "svc #0\n\t"
      "mov x16, #0\n\t"
      "strb wzr, [x16]\n\t"
      "brk #1000" ::"r"(&every_signal)
      : "x0", "x1", "x2", "x3", "x8", "x16", "memory");
  __builtin_unreachable();
}

inline void spin_pause() { __asm__ __volatile__("yield" ::: "memory"); }

#else

// Host builds compile the pure cores for unit tests; they make no system calls. A test that needs a
// thread pointer sets host_thread_pointer itself.
inline void *host_thread_pointer;
inline long syscall6(long, long, long, long, long, long, long) { __builtin_trap(); }
inline long syscall3(long, long, long, long) { __builtin_trap(); }
template <unsigned N> inline long syscall_n(long, long, long, long, long, long, long) { __builtin_trap(); }
inline void *thread_pointer() { return host_thread_pointer; }
inline void set_thread_pointer(void *tp) { host_thread_pointer = tp; }
[[noreturn]] inline void crash_now() { __builtin_trap(); }
inline void spin_pause() {}

#endif

}  // namespace kest::arch
