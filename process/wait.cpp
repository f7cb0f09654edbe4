// wait, waitpid, waitid, wait3 and wait4: cancellation points.
#include <sys/wait.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// Waits for child processes and collects their status. The other pid-based functions are narrower
// forms of wait4, where a pid of -1 means any child and a null usage asks for no resource figures.
KEST_EXPORT pid_t wait4(pid_t pid, int *status, int options, struct rusage *usage) {
  return (pid_t)finish_syscall(cancellable(SYS_wait4, pid, status, options, usage));
}

KEST_EXPORT pid_t wait3(int *status, int options, struct rusage *usage) { return wait4(-1, status, options, usage); }

KEST_EXPORT pid_t waitpid(pid_t pid, int *status, int options) { return wait4(pid, status, options, nullptr); }

KEST_EXPORT pid_t wait(int *status) { return wait4(-1, status, 0, nullptr); }

KEST_EXPORT int waitid(idtype_t type, id_t id, siginfo_t *info, int options) {
  // The system call takes a fifth argument for resource usage, which waitid does not offer.
  return (int)finish_syscall(cancellable(SYS_waitid, type, id, info, options, nullptr));
}

}
