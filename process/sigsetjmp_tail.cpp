// The part of sigsetjmp after its setjmp: reached once when the mask is saved and again after
// every jump back, when the saved mask is restored.
#include <setjmp.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"

using namespace kest;

extern "C" __attribute__((visibility("hidden"))) int sigsetjmp_tail(struct __jmp_buf_tag *buf, int r) {
  if (r == 0)
    raw_syscall(SYS_rt_sigprocmask, sig_setmask, nullptr, buf->__mask, kernel_sigset_bytes);
  else
    raw_syscall(SYS_rt_sigprocmask, sig_setmask, buf->__mask, nullptr, kernel_sigset_bytes);
  return r;
}
