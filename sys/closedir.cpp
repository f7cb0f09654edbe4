// closedir and dirfd.
#include <stdlib.h>

#include "runtime/syscall.h"
#include "support/export.h"
#include "sys/directory_stream.h"

using namespace kest;

extern "C" {

// Closes a directory stream and reports how closing its descriptor went; the record is freed
// either way.
KEST_EXPORT int closedir(DIR *d) {
  long r = raw_syscall(SYS_close, d->fd);
  free(d);
  return (int)finish_syscall(r);
}

KEST_EXPORT int dirfd(DIR *d) { return d->fd; }

}
