// set_thread_pointer and init_main_thread_descriptor.
#include "runtime/thread_descriptor.h"

#include "runtime/syscall.h"
#include "thread/thread_list.h"

namespace kest {

int set_thread_pointer(void *tp) {
  arch::set_thread_pointer(tp);
  return 0;
}

int init_main_thread_descriptor(thread_descriptor *td) {
  td->self_ptr = td;
  int r = set_thread_pointer(td + 1);
  if (r < 0) return -1;
  if (r == 0) libc_globals.thread_pointer_ok = 1;
  td->join_state = join_joinable;
  // The kernel clears and wakes the thread-list lock word when the main thread exits.
  td->kernel_tid = (i32)raw_syscall(SYS_set_tid_address, &thread_list_lock);
  td->list_prev = td;
  td->list_next = td;
  td->auxv_sysinfo = sysinfo_value;
  td->robust_list.list = &td->robust_list;
  td->current_locale = reinterpret_cast<__locale_struct *>(&libc_globals.global_locale);
  return 0;
}

}  // namespace kest
