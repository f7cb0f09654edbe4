// Kernel-side signal records and the signal helpers other subsystems use.
//
// Signals 32 (timer helper threads), 33 (thread cancellation) and 34 (process-wide synchronous
// calls) belong to the library: applications can neither install handlers for them nor see them
// in a signal mask. The kernel is always given 8-byte signal sets.
#pragma once

#include "support/types.h"

struct sigaction;

namespace kest {

inline constexpr int sig_block = 0, sig_unblock = 1, sig_setmask = 2;
inline constexpr usize kernel_sigset_bytes = 8;
inline constexpr unsigned long sa_restorer_flag = 0x04000000;
inline constexpr unsigned long sa_restart_flag = 0x10000000;

// The kernel's struct sigaction on this architecture.
struct kernel_sigaction {
  void *handler;
  unsigned long flags;
  void *restorer;
  u64 mask;
};

inline constexpr u64 signal_bit(int sig) { return (u64)1 << (sig - 1); }

inline constexpr u64 reserved_signal_set = signal_bit(32) | signal_bit(33) | signal_bit(34);
// Every signal but the library's own three.
inline constexpr u64 application_signals = ~reserved_signal_set;
inline constexpr u64 all_signals = ~(u64)0;

inline constexpr bool is_reserved_signal(int sig) { return sig >= 32 && sig <= 34; }

// sigaction without the check of the signal number: installs `act` (null: none) and reports the
// previous action in `old` (null: not wanted). Returns 0 or a negative error number.
long install_signal_action(int sig, const struct sigaction *act, struct sigaction *old);

// Block every signal, or every application signal, storing the previous mask in *saved; restore it.
void block_all_signals(u64 *saved);
void block_application_signals(u64 *saved);
void restore_signal_mask(const u64 *saved);

// The signals that ever had a handler other than SIG_DFL and SIG_IGN installed (bit n-1 = signal n).
u64 read_handled_signal_set();

}  // namespace kest

extern "C" void signal_return_trampoline() __attribute__((visibility("hidden")));
