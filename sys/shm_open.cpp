// POSIX shared-memory objects: files under "/dev/shm/", named as named semaphores are.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "thread/thread.h"

using namespace kest;

extern "C" {

// Turns an object name into a path with shm_path_of, then opens or unlinks that path like an
// ordinary file. A nonzero result from shm_path_of is a positive error number, negated for
// finish_syscall.
KEST_EXPORT int shm_open(const char *name, int flags, mode_t mode) {
  char path[265];
  if (int e = shm_path_of(name, path)) return (int)finish_syscall(-e);
  int old_state;
  // open is a cancellation point, which shm_open should not become.
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
  int fd = open(path, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  pthread_setcancelstate(old_state, nullptr);
  return fd;
}

KEST_EXPORT int shm_unlink(const char *name) {
  char path[265];
  if (int e = shm_path_of(name, path)) return (int)finish_syscall(-e);
  return unlink(path);
}

}
