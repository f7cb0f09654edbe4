// The calls that change the process's user and group ids and supplementary groups. Linux keeps
// credentials per thread, so each runs its system call in every thread of the process.
#include <errno.h>
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include "process/signal_kernel.h"
#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

namespace kest {

namespace {

struct id_change {
  long ids[3];
  int number;
  volatile int result;  // 1: not yet run
};

void change_in_this_thread(void *arg) {
  auto *c = static_cast<id_change *>(arg);
  // An earlier thread failed: no thread changes.
  if (c->result < 0) return;
  int r = (int)raw_syscall(c->number, c->ids[0], c->ids[1], c->ids[2]);
  if (r && c->result == 0) {
    // Some threads already have the new credentials and this one cannot get them: a process
    // with mixed credentials must not go on.
    u64 ignored;
    block_all_signals(&ignored);
    raw_syscall(SYS_kill, raw_syscall(SYS_getpid), SIGKILL);
  }
  c->result = r;
}

int change_ids(int number, long a, long b, long c) {
  id_change change = {{a, b, c}, number, 1};
  synchronous_all_threads_call(change_in_this_thread, &change);
  // Still positive: some thread could not be reached, so no thread ran the call.
  if (change.result > 0) return (int)finish_syscall(-EAGAIN);
  return (int)finish_syscall(change.result);
}

}  // namespace

}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT int setuid(uid_t uid) { return change_ids(SYS_setuid, uid, 0, 0); }
KEST_EXPORT int setgid(gid_t gid) { return change_ids(SYS_setgid, gid, 0, 0); }
KEST_EXPORT int seteuid(uid_t euid) { return change_ids(SYS_setresuid, -1, euid, -1); }
KEST_EXPORT int setegid(gid_t egid) { return change_ids(SYS_setresgid, -1, egid, -1); }
KEST_EXPORT int setreuid(uid_t ruid, uid_t euid) { return change_ids(SYS_setreuid, ruid, euid, 0); }
KEST_EXPORT int setregid(gid_t rgid, gid_t egid) { return change_ids(SYS_setregid, rgid, egid, 0); }

KEST_EXPORT int setresuid(uid_t ruid, uid_t euid, uid_t suid) {
  return change_ids(SYS_setresuid, ruid, euid, suid);
}

KEST_EXPORT int setresgid(gid_t rgid, gid_t egid, gid_t sgid) {
  return change_ids(SYS_setresgid, rgid, egid, sgid);
}

KEST_EXPORT int setgroups(size_t count, const gid_t *groups) {
  return change_ids(SYS_setgroups, (long)count, (long)groups, 0);
}

}
