// lockf: record locks from the current position, over fcntl.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"

using namespace kest;

extern "C" KEST_EXPORT int lockf(int fd, int op, off_t len) {
  struct flock lock = {};
  // The range starts at the file position; a length of 0 reaches to the end of the file however
  // far it grows.
  lock.l_whence = SEEK_CUR;
  lock.l_start = 0;
  lock.l_len = len;
  switch (op) {
    case F_ULOCK:
      lock.l_type = F_UNLCK;
      return fcntl(fd, F_SETLK, &lock);
    case F_LOCK:
      lock.l_type = F_WRLCK;
      // Waits for a conflicting lock to go, where F_TLOCK fails at once.
      return fcntl(fd, F_SETLKW, &lock);
    case F_TLOCK:
      lock.l_type = F_WRLCK;
      return fcntl(fd, F_SETLK, &lock);
    case F_TEST:
      lock.l_type = F_RDLCK;
      if (fcntl(fd, F_GETLK, &lock) < 0) return -1;
      // F_GETLK sets l_type to F_UNLCK when nothing conflicts; otherwise l_pid names the holder.
      if (lock.l_type == F_UNLCK || lock.l_pid == getpid()) return 0;
      return (int)finish_syscall(-EACCES);
  }
  return (int)finish_syscall(-EINVAL);
}
