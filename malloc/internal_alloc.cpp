// Stand-in for the internal allocation entries until the slab allocator provides them: blocks are
// carved from anonymous pages, which are zero when the kernel hands them out and are never reused,
// so every block is zeroed. Nothing is ever freed. Private memory is requested rarely (loader
// records at start, one exit-handler block per 32 registrations).
#include "malloc/internal_alloc.h"

#include "runtime/internal_lock.h"
#include "runtime/syscall.h"

namespace kest {

constinit int malloc_interposed = 0;
constinit int aligned_alloc_interposed = 0;

namespace {

constexpr usize chunk_bytes = 65536;
constinit u8 *chunk_next = nullptr;
constinit u8 *chunk_end = nullptr;
constinit internal_lock chunk_lock = 0;

void *fresh_pages(usize bytes) {
  long r = raw_syscall(SYS_mmap, 0, bytes, 3 /* read|write */, 0x22 /* private|anonymous */, -1, 0);
  return is_error_result(r) ? nullptr : (void *)r;
}

}  // namespace

void *internal_calloc(usize count, usize size) {
  usize total;
  if (__builtin_mul_overflow(count, size, &total) || total > ~(usize)0 / 2) return nullptr;
  total = align_up(total ? total : 1, 16);
  if (total > chunk_bytes / 4) return fresh_pages(align_up(total, 4096));
  lock_guard g(chunk_lock);
  if ((usize)(chunk_end - chunk_next) < total) {
    auto *chunk = (u8 *)fresh_pages(chunk_bytes);
    if (!chunk) return nullptr;
    chunk_next = chunk;
    chunk_end = chunk + chunk_bytes;
  }
  void *p = chunk_next;
  chunk_next += total;
  return p;
}

void *internal_malloc(usize size) { return internal_calloc(1, size); }

// The slab allocator turns donated ranges into slabs; this stand-in has no use for them.
void donate_to_allocator(void *, void *) {}

}  // namespace kest
