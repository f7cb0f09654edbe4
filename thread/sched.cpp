// The sched_* system-call wrappers of <sched.h>.
#include <sched.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT int sched_yield(void) { return (int)finish_syscall(raw_syscall(SYS_sched_yield)); }

KEST_EXPORT int sched_get_priority_max(int policy) {
  // The limits depend on the policy and come from the kernel; an unknown policy is reported as an
  // error through finish_syscall.
  return (int)finish_syscall(raw_syscall(SYS_sched_get_priority_max, policy));
}

KEST_EXPORT int sched_get_priority_min(int policy) {
  return (int)finish_syscall(raw_syscall(SYS_sched_get_priority_min, policy));
}

KEST_EXPORT int sched_getparam(pid_t pid, struct sched_param *param) {
  return (int)finish_syscall(raw_syscall(SYS_sched_getparam, pid, param));
}

KEST_EXPORT int sched_setparam(pid_t pid, const struct sched_param *param) {
  return (int)finish_syscall(raw_syscall(SYS_sched_setparam, pid, param));
}

// The policy is the return value itself, so it needs no output pointer.
KEST_EXPORT int sched_getscheduler(pid_t pid) { return (int)finish_syscall(raw_syscall(SYS_sched_getscheduler, pid)); }

KEST_EXPORT int sched_setscheduler(pid_t pid, int policy, const struct sched_param *param) {
  return (int)finish_syscall(raw_syscall(SYS_sched_setscheduler, pid, policy, param));
}

KEST_EXPORT int sched_rr_get_interval(pid_t pid, struct timespec *interval) {
  return (int)finish_syscall(raw_syscall(SYS_sched_rr_get_interval, pid, interval));
}

// The kernel reports how many bytes of the set it filled; the rest is cleared here.
KEST_EXPORT int sched_getaffinity(pid_t pid, size_t size, cpu_set_t *set) {
  long r = raw_syscall(SYS_sched_getaffinity, pid, size, set);
  // Errors go through finish_syscall here, whereas pthread_getaffinity_np returns the error number
  // directly.
  if (is_error_result(r)) return (int)finish_syscall(r);
  // The kernel writes no more than size bytes, so the subtraction cannot wrap; with size 128 and r
  // 8 it clears 120 bytes.
  __builtin_memset((u8 *)set + r, 0, size - (usize)r);
  return 0;
}

KEST_EXPORT int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t *set) {
  return (int)finish_syscall(raw_syscall(SYS_sched_setaffinity, pid, size, set));
}

KEST_EXPORT int sched_getcpu(void) {
  unsigned cpu = 0;
  // The CPU number arrives through the pointer and the result only tells success from failure. The
  // null second argument says the NUMA node is not wanted.
  long r = raw_syscall(SYS_getcpu, &cpu, 0, 0);
  return is_error_result(r) ? (int)finish_syscall(r) : (int)cpu;
}

KEST_EXPORT int __sched_cpucount(size_t size, const cpu_set_t *set) {
  int n = 0;
  const unsigned long *words = set->__bits;
  // Only whole words are counted: a size of 128 covers 16 words of 8 bytes, while a size of 12
  // covers one word and ignores the last 4 bytes.
  for (size_t i = 0; i < size / sizeof(unsigned long); ++i) n += __builtin_popcountl(words[i]);
  return n;
}

}
