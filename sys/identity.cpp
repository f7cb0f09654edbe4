// The identity getters, process groups and sessions, and the file-system ids.
#include <sys/fsuid.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" {

// These cannot fail.
KEST_EXPORT uid_t getuid(void) { return (uid_t)raw_syscall(SYS_getuid); }
KEST_EXPORT uid_t geteuid(void) { return (uid_t)raw_syscall(SYS_geteuid); }
KEST_EXPORT gid_t getgid(void) { return (gid_t)raw_syscall(SYS_getgid); }
KEST_EXPORT gid_t getegid(void) { return (gid_t)raw_syscall(SYS_getegid); }

// The kernel stores the three ids through the pointers; the return value carries only success or
// failure.
KEST_EXPORT int getresuid(uid_t *real, uid_t *effective, uid_t *saved) {
  return (int)finish_syscall(raw_syscall(SYS_getresuid, real, effective, saved));
}

KEST_EXPORT int getresgid(gid_t *real, gid_t *effective, gid_t *saved) {
  return (int)finish_syscall(raw_syscall(SYS_getresgid, real, effective, saved));
}

// With a count of 0 the kernel leaves list alone and returns the number of supplementary groups,
// so a caller can size the array first.
KEST_EXPORT int getgroups(int count, gid_t list[]) {
  return (int)finish_syscall(raw_syscall(SYS_getgroups, count, list));
}

// A pid of 0 stands for the calling process.
KEST_EXPORT pid_t getpgid(pid_t pid) { return (pid_t)finish_syscall(raw_syscall(SYS_getpgid, pid)); }

// Asks about process 0, the caller, which cannot fail, so the result skips finish_syscall.
KEST_EXPORT pid_t getpgrp(void) { return (pid_t)raw_syscall(SYS_getpgid, 0); }

KEST_EXPORT int setpgid(pid_t pid, pid_t pgid) { return (int)finish_syscall(raw_syscall(SYS_setpgid, pid, pgid)); }

// Both zeros mean the caller, which moves into a group numbered by its own pid.
KEST_EXPORT int setpgrp(void) { return setpgid(0, 0); }

KEST_EXPORT pid_t getsid(pid_t pid) { return (pid_t)finish_syscall(raw_syscall(SYS_getsid, pid)); }

// Fails with EPERM when the caller already leads a process group.
KEST_EXPORT pid_t setsid(void) { return (pid_t)finish_syscall(raw_syscall(SYS_setsid)); }

// They return the previous id and report no error.
KEST_EXPORT int setfsuid(uid_t uid) { return (int)raw_syscall(SYS_setfsuid, uid); }
KEST_EXPORT int setfsgid(gid_t gid) { return (int)raw_syscall(SYS_setfsgid, gid); }

}
