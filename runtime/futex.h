// Futex wait and wake helpers on which every blocking primitive of the library is built.
// All operations are private to the process unless the caller passes private_flag = 0. Whenever the
// kernel answers a private operation with ENOSYS, it is repeated at once without the private flag.
#pragma once

#include "support/types.h"

// Declarations of the library's own internal names: referred to directly, not through the GOT.
#pragma GCC visibility push(hidden)

struct timespec;

namespace kest {

inline constexpr int futex_op_wait = 0;
inline constexpr int futex_op_wake = 1;
inline constexpr int futex_private = 128;

void futex_wake(volatile void *addr, int count, int private_flag);

// Returns once the word no longer equals `value` (spurious returns are possible; callers re-check).
// `waiters`, when given, counts the threads asleep on the word.
void futex_wait_spin(volatile i32 *addr, volatile i32 *waiters, i32 value, int private_flag);

// Sleep while *addr == value, until woken or until the absolute `deadline` on `clock` (null: no
// limit). Returns 0, ETIMEDOUT, EINTR (only once eintr_reporting is set), ECANCELED (cancellable
// form only) or EINVAL for a malformed deadline.
int futex_timed_wait(volatile i32 *addr, i32 value, int clock, const struct timespec *deadline, int private_flag);
int futex_timed_wait_cancellable(volatile i32 *addr, i32 value, int clock, const struct timespec *deadline,
                                 int private_flag);

// One untimed FUTEX_WAIT with the ENOSYS fallback; the raw result is ignored.
void futex_wait_once(volatile i32 *addr, i32 value, int private_flag);

}  // namespace kest

#pragma GCC visibility pop
