// Resource limits and usage, priorities, nice and ulimit.
#include <errno.h>
#include <stdarg.h>
#include <sys/resource.h>
#include <ulimit.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

namespace {

struct limit_change {
  int resource;
  const struct rlimit *limit;
  volatile int result;  // -1: not yet run; 0 or the error number of the first failure
};

void set_limit_in_this_thread(void *arg) {
  auto *c = static_cast<limit_change *>(arg);
  if (c->result > 0) return;
  c->result = -(int)raw_syscall(SYS_setrlimit, c->resource, c->limit);
}

}  // namespace

extern "C" {

KEST_EXPORT int prlimit(pid_t pid, int resource, const struct rlimit *new_limit, struct rlimit *old_limit) {
  return (int)finish_syscall(raw_syscall(SYS_prlimit64, pid, resource, new_limit, old_limit));
}

// prlimit on the whole process changes the limit of every thread at once.
KEST_EXPORT int getrlimit(int resource, struct rlimit *limit) {
  return (int)finish_syscall(raw_syscall(SYS_prlimit64, 0, resource, nullptr, limit));
}

// Without prlimit the kernel's setrlimit changes one thread, so it runs in every thread.
KEST_EXPORT int setrlimit(int resource, const struct rlimit *limit) {
  long r = raw_syscall(SYS_prlimit64, 0, resource, limit, nullptr);
  if (r != -ENOSYS) return (int)finish_syscall(r);
  limit_change change = {resource, limit, -1};
  synchronous_all_threads_call(set_limit_in_this_thread, &change);
  if (change.result == 0) return 0;
  // Still -1: a thread could not be reached and none ran the call.
  errno = change.result > 0 ? change.result : EAGAIN;
  return -1;
}

KEST_EXPORT int getrusage(int who, struct rusage *usage) {
  return (int)finish_syscall(raw_syscall(SYS_getrusage, who, usage));
}

// The kernel answers 20 - nice (1 to 40), so that no valid answer looks like an error.
KEST_EXPORT int getpriority(int which, id_t who) {
  long r = raw_syscall(SYS_getpriority, which, who);
  return r < 0 ? (int)finish_syscall(r) : 20 - (int)r;
}

KEST_EXPORT int setpriority(int which, id_t who, int value) {
  return (int)finish_syscall(raw_syscall(SYS_setpriority, which, who, value));
}

// Returns the new nice value. Raising priority without the privilege is EPERM, as POSIX says.
KEST_EXPORT int nice(int increment) {
  long r = raw_syscall(SYS_getpriority, PRIO_PROCESS, 0);
  if (r < 0) return (int)finish_syscall(r);
  long value = 20 - r;
  if (increment > 40) increment = 40;
  if (increment < -40) increment = -40;
  value += increment;
  if (value > 19) value = 19;
  if (value < -20) value = -20;
  r = raw_syscall(SYS_setpriority, PRIO_PROCESS, 0, value);
  if (r == -EACCES) r = -EPERM;
  if (r < 0) return (int)finish_syscall(r);
  return (int)(20 - raw_syscall(SYS_getpriority, PRIO_PROCESS, 0));
}

// The file-size limit in 512-byte blocks.
KEST_EXPORT long ulimit(int command, ...) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit)) return -1;
  if (command == UL_SETFSIZE) {
    va_list ap;
    va_start(ap, command);
    long blocks = va_arg(ap, long);
    va_end(ap);
    limit.rlim_cur = (rlim_t)blocks * 512;
    if (setrlimit(RLIMIT_FSIZE, &limit)) return -1;
  }
  return (long)(limit.rlim_cur / 512);
}

}
