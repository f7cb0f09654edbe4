// fread: buffered bytes first, then the read hook for everything still missing, so a large read
// is one system call that also refills the buffer.
#include <errno.h>

#include "stdio/fd_read.h"
#include "stdio/stream.h"
#include "support/export.h"

using namespace kest;

namespace {

// The request of total = size * count bytes: what the buffer holds, then the read hook until
// nothing is missing or it delivers nothing. Returns the number of complete elements read.
inline usize read_items(unsigned char *d, usize size, usize count, usize total, FILE *f) {
  set_byte_orientation(f);
  usize missing = total;
  if (usize k = (usize)(f->read_end - f->read_pos)) {
    if (k >= missing) {
      copy_bytes(d, f->read_pos, missing);
      f->read_pos += missing;
      return count;
    }
    copy_bytes(d, f->read_pos, k);
    f->read_pos = f->read_end;
    d += k;
    missing -= k;
  }
  for (;;) {
    if (stream_to_read_oriented(f)) break;
    // A descriptor stream's hook is called directly.
    usize got = f->read_hook == fd_read_hook ? fd_read(f, d, missing) : f->read_hook(f, d, missing);
    if (got == missing) return count;
    if (!got) break;
    d += got;
    missing -= got;
  }
  return (size * count - missing) / size;
}

[[gnu::noinline]] usize read_items_locked(unsigned char *d, usize size, usize count, usize total, FILE *f) {
  stream_guard g(f);
  return read_items(d, size, count, total, f);
}

// A request larger than the address space fails whole: nothing is read.
[[gnu::noinline]] usize refuse_overflow(FILE *f) {
  stream_guard g(f);
  set_byte_orientation(f);
  f->stream_flags |= stream_error;
  current_thread()->errno_value = EOVERFLOW;
  return 0;
}

}  // namespace

extern "C" {

KEST_EXPORT size_t fread(void *__restrict dst, size_t size, size_t count, FILE *__restrict f) {
  usize total;
  if (!size) return 0;
  if (__builtin_mul_overflow(size, count, &total)) [[unlikely]]
    return refuse_overflow(f);
  auto *d = static_cast<unsigned char *>(dst);
  // A stream that needs no locking reads without the guard.
  if (f->lock_owner < 0) return read_items(d, size, count, total, f);
  return read_items_locked(d, size, count, total, f);
}
KEST_ALIAS(fread, fread_unlocked);

}
