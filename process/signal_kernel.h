// Kernel-side signal records and the signal helpers the runtime needs before full signal support.
#pragma once

#include "support/types.h"

namespace kest {

inline constexpr int sig_block = 0, sig_unblock = 1, sig_setmask = 2;
inline constexpr usize kernel_sigset_bytes = 8;

// The kernel's struct sigaction on this architecture.
struct kernel_sigaction {
  void *handler;
  unsigned long flags;
  void *restorer;
  u64 mask;
};

// Every signal but the library's own (32-34), which must never be blocked by it.
inline constexpr u64 application_signals = ~((u64)7 << 31);
inline constexpr u64 all_signals = ~(u64)0;

inline constexpr u64 signal_bit(int sig) { return (u64)1 << (sig - 1); }

}  // namespace kest
