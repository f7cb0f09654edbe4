// map_whole_file: one open, one fstat, one mmap, one close.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "runtime/syscall.h"
#include "time/map_whole_file.h"

namespace kest {

const unsigned char *map_whole_file(const char *path, usize *size) {
  long fd = raw_syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_LARGEFILE);
  if (fd < 0) return nullptr;
  // struct stat has the kernel's own layout on this platform.
  struct stat st;
  const unsigned char *map = nullptr;
  if (raw_syscall(SYS_fstat, fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    long p = raw_syscall(SYS_mmap, nullptr, st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    if (!is_error_result(p)) {
      map = reinterpret_cast<const unsigned char *>(p);
      *size = (usize)st.st_size;
    }
  }
  raw_syscall(SYS_close, fd);
  return map;
}

}  // namespace kest
