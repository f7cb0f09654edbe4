// fread: buffered bytes first, then the read hook for everything still missing, so a large read
// is one system call that also refills the buffer.
#include <errno.h>

#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

extern "C" {

KEST_EXPORT size_t fread(void *__restrict dst, size_t size, size_t count, FILE *__restrict f) {
  usize total;
  if (!size) return 0;
  stream_guard g(f);
  set_byte_orientation(f);
  // A request larger than the address space fails whole: nothing is read.
  if (__builtin_mul_overflow(size, count, &total)) {
    f->stream_flags |= stream_error;
    current_thread()->errno_value = EOVERFLOW;
    return 0;
  }
  auto *d = static_cast<unsigned char *>(dst);
  usize missing = total;
  if (f->read_pos != f->read_end) {
    usize k = (usize)(f->read_end - f->read_pos);
    if (k > missing) k = missing;
    copy_bytes(d, f->read_pos, k);
    f->read_pos += k;
    d += k;
    missing -= k;
  }
  while (missing) {
    usize got = stream_to_read(f) ? 0 : f->read_hook(f, d, missing);
    if (!got) return (total - missing) / size;
    d += got;
    missing -= got;
  }
  return count;
}
KEST_ALIAS(fread, fread_unlocked);

}
