// The system-call frame. Inside the library a system call's raw result stays in the kernel's form:
// -4095..-1 is a failure (the negated error number), anything else is success. Exported functions
// convert it at their boundary with finish_syscall.
#pragma once

#include <sys/syscall.h>

#include "arch/aarch64/syscall_arch.h"
#include "support/types.h"

namespace kest {

template <typename... A> inline long raw_syscall(long n, A... args) {
  static_assert(sizeof...(A) <= 6, "at most six system-call arguments");
  long v[6] = {(long)args...};
  return arch::syscall_n<sizeof...(A)>(n, v[0], v[1], v[2], v[3], v[4], v[5]);
}

inline bool is_error_result(long r) { return (unsigned long)r > -4096UL; }

// Stores the error (-raw) in the calling thread's errno and returns -1.
[[gnu::cold]] long syscall_failed(long raw);

// Stores the error in the calling thread's errno and returns -1 for a failure; passes success through.
// The test is inline, so a wrapper is the system call, one compare and a return.
inline long finish_syscall(long raw) {
  if (is_error_result(raw)) [[unlikely]]
    return syscall_failed(raw);
  return raw;
}

}  // namespace kest
