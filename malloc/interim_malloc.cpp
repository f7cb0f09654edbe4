// TEMPORARY stand-in for the allocator: malloc, free, calloc, realloc (and aligned_alloc,
// posix_memalign, memalign, malloc_usable_size) over one anonymous mapping per block.
// It exists only so that the standard I/O and environment code can be built and tested before the
// real allocator is merged; delete this file when that happens. Correct but slow: every call that
// allocates is an mmap system call and every free a munmap.
//
// Each block is its own mapping. A 16-byte header just before the pointer records the size of the
// mapping and the offset from the mapping's start to the header (nonzero only for aligned blocks).
#include <errno.h>

#include "runtime/syscall.h"
#include "runtime/thread_descriptor.h"
#include "support/export.h"

namespace kest {
namespace {

struct interim_header {
  usize mapping_length;
  usize offset;  // from the mapping's start to this header
};

constexpr usize page = 4096;

void *map_block(usize size, usize align) {
  if (align < 16) align = 16;
  usize need;
  if (__builtin_add_overflow(size, sizeof(interim_header) + align, &need) || need > (1UL << 62)) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  usize length = align_up(need, page);
  long r = raw_syscall(SYS_mmap, 0, length, 3 /* read|write */, 0x22 /* private|anonymous */, -1, 0);
  if (is_error_result(r)) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  uptr base = (uptr)r;
  uptr user = align_up(base + sizeof(interim_header), align);
  auto *h = reinterpret_cast<interim_header *>(user - sizeof(interim_header));
  h->mapping_length = length;
  h->offset = (uptr)h - base;
  return (void *)user;
}

interim_header *header_of(void *p) { return reinterpret_cast<interim_header *>((uptr)p - sizeof(interim_header)); }

usize usable_size(void *p) {
  interim_header *h = header_of(p);
  return h->mapping_length - h->offset - sizeof(interim_header);
}

}  // namespace
}  // namespace kest

using namespace kest;

extern "C" {

KEST_EXPORT void *malloc(usize size) { return map_block(size, 16); }

KEST_EXPORT void free(void *p) {
  if (!p) return;
  interim_header *h = header_of(p);
  raw_syscall(SYS_munmap, (uptr)h - h->offset, h->mapping_length);
}

// Fresh anonymous mappings are already zero.
KEST_EXPORT void *calloc(usize count, usize size) {
  usize total;
  if (__builtin_mul_overflow(count, size, &total)) {
    current_thread()->errno_value = ENOMEM;
    return nullptr;
  }
  return map_block(total, 16);
}

KEST_EXPORT void *realloc(void *p, usize size) {
  if (!p) return malloc(size);
  usize old = usable_size(p);
  if (size <= old) return p;
  void *q = malloc(size);
  if (!q) return nullptr;
  const u8 *s = static_cast<const u8 *>(p);
  u8 *d = static_cast<u8 *>(q);
  for (usize i = 0; i < old; ++i) d[i] = s[i];
  free(p);
  return q;
}

KEST_EXPORT void *aligned_alloc(usize align, usize size) {
  if (align == 0 || (align & (align - 1)) || align > (1UL << 30)) {
    current_thread()->errno_value = EINVAL;
    return nullptr;
  }
  return map_block(size, align);
}
KEST_EXPORT void *memalign(usize align, usize size) { return aligned_alloc(align, size); }

KEST_EXPORT int posix_memalign(void **out, usize align, usize size) {
  if (align < sizeof(void *) || (align & (align - 1)) || align > (1UL << 30)) return EINVAL;
  void *p = map_block(size, align);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

KEST_EXPORT usize malloc_usable_size(void *p) { return p ? usable_size(p) : 0; }

}
