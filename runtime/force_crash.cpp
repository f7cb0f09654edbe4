/*
 * Forwards to the architecture layer's crash_now, which must not return.
 */
#include "runtime/force_crash.h"

#include "arch/aarch64/syscall_arch.h"

namespace kest {

void force_crash() { arch::crash_now(); }

}  // namespace kest
