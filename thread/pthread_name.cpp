// pthread_setname_np and pthread_getname_np: prctl for the calling thread, the thread's comm file
// in /proc for any other.
#include <errno.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

namespace {

// Sets or reads a thread's name by one of two routes. A thread acting on itself makes a single
// prctl call; for another thread the code builds a path from its kernel id, opens that file and
// transfers the name, with cancellation disabled until the descriptor is closed. Both routes
// return 0 or a positive error number.
constexpr long pr_set_name = 15, pr_get_name = 16;
constexpr long at_fdcwd = -100;
constexpr long open_write_only_cloexec = 01 | 02000000, open_read_only_cloexec = 02000000;
constexpr usize name_max = 16;  // with its terminator

// "/proc/self/task/%d/comm" for the thread's kernel id.
void comm_path(char buf[34], i32 tid) {
  // At the longest, 16 + 11 + 5 characters and the terminator make 33 bytes, which fit the 34.
  const char prefix[] = "/proc/self/task/";
  const char suffix[] = "/comm";
  usize n = 0;
  for (usize i = 0; prefix[i]; ++i) buf[n++] = prefix[i];
  char digits[12];
  int d = 0;
  u32 v = tid < 0 ? -(u32)tid : (u32)tid;
  // Digits come out last first, 1234 as 4, 3, 2, 1, and are copied back in reverse. Testing at the
  // end gives 0 its one digit.
  do digits[d++] = (char)('0' + v % 10);
  while (v /= 10);
  if (tid < 0) buf[n++] = '-';
  while (d) buf[n++] = digits[--d];
  for (usize i = 0; suffix[i]; ++i) buf[n++] = suffix[i];
  buf[n] = 0;
}

int open_comm(thread_descriptor *t, long flags) {
  char path[34];
  comm_path(path, t->kernel_tid);
  return (int)raw_syscall(SYS_openat, at_fdcwd, path, flags, 0);
}

}  // namespace

extern "C" {

KEST_EXPORT int pthread_setname_np(pthread_t thread, const char *name) {
  usize length = 0;
  while (length < name_max && name[length]) ++length;
  // The scan reads at most 16 bytes: 15 characters pass, a sixteenth gives ERANGE.
  if (length > name_max - 1) return ERANGE;
  auto *t = reinterpret_cast<thread_descriptor *>(thread);
  if (t == current_thread()) {
    long r = raw_syscall(SYS_prctl, pr_set_name, name, 0, 0, 0);
    return is_error_result(r) ? (int)-r : 0;
  }
  u8 state = exchange_cancel_state(cancel_disabled);
  int error = 0;
  int fd = open_comm(t, open_write_only_cloexec);
  if (fd < 0) {
    error = -fd;
  } else {
    long w = raw_syscall(SYS_write, fd, name, length);
    if (is_error_result(w)) error = (int)-w;
    raw_syscall(SYS_close, fd);
  }
  exchange_cancel_state(state);
  return error;
}

KEST_EXPORT int pthread_getname_np(pthread_t thread, char *buf, size_t length) {
  // prctl is not told the length and may write 16 bytes, so a shorter buffer is refused first.
  if (length < name_max) return ERANGE;
  auto *t = reinterpret_cast<thread_descriptor *>(thread);
  if (t == current_thread()) {
    long r = raw_syscall(SYS_prctl, pr_get_name, buf, 0, 0, 0);
    return is_error_result(r) ? (int)-r : 0;
  }
  u8 state = exchange_cancel_state(cancel_disabled);
  int error = 0;
  int fd = open_comm(t, open_read_only_cloexec);
  if (fd < 0) {
    error = -fd;
  } else {
    // For "main" this reads 5 bytes with the newline, and buf[4] becomes 0; reading nothing gives
    // an empty name.
    long n = raw_syscall(SYS_read, fd, buf, length);
    if (is_error_result(n))
      error = (int)-n;
    else
      // The kernel ends the name with a newline; the last byte read becomes the terminator.
      buf[n ? n - 1 : 0] = 0;
    raw_syscall(SYS_close, fd);
  }
  exchange_cancel_state(state);
  return error;
}

}
