// System V message queues, semaphore sets and shared memory, and ftok. msgsnd and msgrcv are
// cancellation points.
#include <stdarg.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>

#include "runtime/cancellable_syscall.h"
#include "support/export.h"

using namespace kest;

// The kernel's records on this architecture are always its 64-bit ones, which the public records
// copy exactly, so commands go to the kernel unchanged.

namespace {

// The semctl commands that take a fourth argument: IPC_SET, IPC_STAT, IPC_INFO, GETALL, SETVAL,
// SETALL, SEM_STAT, SEM_INFO and SEM_STAT_ANY.
constexpr unsigned long semctl_argument_commands = 0x1f200e;

}  // namespace

extern "C" {

KEST_EXPORT int msgget(key_t key, int flags) { return (int)finish_syscall(raw_syscall(SYS_msgget, key, flags)); }

KEST_EXPORT int msgctl(int id, int cmd, struct msqid_ds *buf) {
  return (int)finish_syscall(raw_syscall(SYS_msgctl, id, cmd, buf));
}

KEST_EXPORT int msgsnd(int id, const void *message, size_t size, int flags) {
  return (int)finish_syscall(cancellable(SYS_msgsnd, id, message, size, flags));
}

KEST_EXPORT ssize_t msgrcv(int id, void *message, size_t size, long type, int flags) {
  return finish_syscall(cancellable(SYS_msgrcv, id, message, size, type, flags));
}

KEST_EXPORT int semget(key_t key, int count, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_semget, key, count, flags));
}

KEST_EXPORT int semop(int id, struct sembuf *ops, size_t count) {
  return (int)finish_syscall(raw_syscall(SYS_semtimedop, id, ops, count, nullptr));
}

KEST_EXPORT int semtimedop(int id, struct sembuf *ops, size_t count, const struct timespec *timeout) {
  return (int)finish_syscall(raw_syscall(SYS_semtimedop, id, ops, count, timeout));
}

// The fourth argument (a union of an int, a record pointer and an array pointer, all passed as
// one word) is read only for the commands that have one.
KEST_EXPORT int semctl(int id, int num, int cmd, ...) {
  unsigned long arg = 0;
  if ((unsigned)cmd < 32 && (semctl_argument_commands >> cmd & 1)) {
    va_list ap;
    va_start(ap, cmd);
    arg = va_arg(ap, unsigned long);
    va_end(ap);
  }
  return (int)finish_syscall(raw_syscall(SYS_semctl, id, num, cmd, arg));
}

KEST_EXPORT int shmget(key_t key, size_t size, int flags) {
  return (int)finish_syscall(raw_syscall(SYS_shmget, key, size, flags));
}

KEST_EXPORT void *shmat(int id, const void *addr, int flags) {
  return (void *)finish_syscall(raw_syscall(SYS_shmat, id, addr, flags));
}

KEST_EXPORT int shmdt(const void *addr) { return (int)finish_syscall(raw_syscall(SYS_shmdt, addr)); }

KEST_EXPORT int shmctl(int id, int cmd, struct shmid_ds *buf) {
  return (int)finish_syscall(raw_syscall(SYS_shmctl, id, cmd, buf));
}

// The key mixes the file's inode and device with the low byte of the id.
KEST_EXPORT key_t ftok(const char *path, int id) {
  struct stat st;
  if (stat(path, &st) < 0) return -1;
  return (key_t)((st.st_ino & 0xffff) | ((st.st_dev & 0xff) << 16) | ((unsigned long)(id & 0xff) << 24));
}

}
