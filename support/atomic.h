// Thin, explicit wrappers over the compiler's __atomic builtins. Every read-modify-write here is
// sequentially consistent unless its name says otherwise; the library's lock protocols rely on that.
#pragma once

namespace kest {

template <typename T> inline T atomic_load(const volatile T *p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_load_relaxed(const volatile T *p) { return __atomic_load_n(p, __ATOMIC_RELAXED); }
template <typename T> inline T atomic_load_acquire(const volatile T *p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
template <typename T> inline void atomic_store(volatile T *p, T v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }
template <typename T> inline void atomic_store_release(volatile T *p, T v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }
template <typename T> inline T atomic_exchange(volatile T *p, T v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }

// Returns the value found; the exchange happened iff it equals `expected`.
template <typename T> inline T atomic_cas(volatile T *p, T expected, T desired) {
  __atomic_compare_exchange_n(p, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return expected;
}

// Both return the value before the operation.
template <typename T> inline T atomic_fetch_add(volatile T *p, T v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
template <typename T> inline T atomic_fetch_sub(volatile T *p, T v) { return __atomic_fetch_sub(p, v, __ATOMIC_SEQ_CST); }

inline void memory_barrier() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
inline void compiler_barrier() { __asm__ __volatile__("" ::: "memory"); }

}  // namespace kest
