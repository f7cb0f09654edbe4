// rewinddir, seekdir and telldir. A position is the d_off the kernel gave the entry last
// returned: seeking the descriptor there makes the next read start after that entry.
#include <unistd.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/directory_stream.h"

using namespace kest;

extern "C" {

KEST_EXPORT void rewinddir(DIR *d) {
  lock_guard g(d->lock);
  raw_syscall(SYS_lseek, d->fd, 0, SEEK_SET);
  d->buffer_position = d->buffer_end = 0;
  d->position = 0;
}

KEST_EXPORT void seekdir(DIR *d, long offset) {
  lock_guard g(d->lock);
  d->position = raw_syscall(SYS_lseek, d->fd, offset, SEEK_SET);
  d->buffer_position = d->buffer_end = 0;
}

KEST_EXPORT long telldir(DIR *d) { return d->position; }

}
