// cancellable_syscall: for now nothing can cancel a thread, so the call goes straight to the kernel.
#include "runtime/cancellable_syscall.h"

namespace kest {

long cancellable_syscall(long number, long a, long b, long c, long d, long e, long f) {
  return arch::syscall6(number, a, b, c, d, e, f);
}

}  // namespace kest
